package java.lang.invoke;

/** Compile-time stand-in (see CallSite): the two bootstraps javac emits for lambdas and method references. */
public final class LambdaMetafactory {
  private LambdaMetafactory() {}

  public static CallSite metafactory(MethodHandles.Lookup caller, String invokedName, MethodType invokedType,
      MethodType samMethodType, MethodHandle implMethod, MethodType instantiatedMethodType) {
    throw new UnsupportedOperationException();
  }

  public static CallSite altMetafactory(MethodHandles.Lookup caller, String invokedName, MethodType invokedType,
      Object... args) {
    throw new UnsupportedOperationException();
  }
}
