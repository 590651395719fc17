package java.lang.invoke;

/** Compile-time stand-in (see CallSite). */
public abstract class MethodHandle {
}
