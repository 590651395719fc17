package java.lang.invoke;

/** Compile-time stand-in (see CallSite). */
public final class MethodType {
  private MethodType() {}
}
