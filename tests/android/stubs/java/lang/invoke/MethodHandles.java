package java.lang.invoke;

/** Compile-time stand-in (see CallSite): javac names Lookup in every lambda's bootstrap. */
public class MethodHandles {
  private MethodHandles() {}

  /** The bootstrap methods' first parameter. */
  public static final class Lookup {
    private Lookup() {}
  }
}
