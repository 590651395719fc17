package java.lang.invoke;

/** Compile-time stand-in: API 23's android.jar has no java.lang.invoke; D8 desugars lambdas away. */
public abstract class CallSite {
}
