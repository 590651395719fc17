import java.io.FileDescriptor;

/** Bench-only yardstick of GetPinyinStr: the same JNI calls from readings already in memory. */
final class JniBenchRef {
    static {
        System.loadLibrary("JniBenchRef");
    }

    private JniBenchRef() {}

    /** Loads the dictionary and keeps every reading of the codes first..last in memory; 0 on success. */
    static native int load(FileDescriptor fd, int offset, int length, int first, int last);

    /** The class lookup, the array and one string per reading of the code, nothing else. */
    static native String[] fromMemory(int code);

    /** Opens the workload's regions for the floor; the number of mobile queries, or -1. */
    static native int floorSetup(String workloadDir);

    /** {@code count} mobile floors (seek + read of the haoduan, city and card-type regions) from query {@code first} on. */
    static native long floorMobile(int first, int count);

    /** {@code count} fixed-line floors (seek + read of the area region). */
    static native long floorFixed(int first, int count);

    /** Registers the workload's tables with this library's own copy of the lookups; 0 on success. */
    static native int nativeSetup(String workloadDir);

    /** {@code count} of our mobile lookups run natively in this process, from query {@code first} on. */
    static native long nativeMobile(int first, int count);

    /** {@code count} of our fixed-line lookups run natively in this process. */
    static native long nativeFixed(int first, int count);

    /** seachMobileNumNative's JNI calls alone, around texts already in memory (after nativeSetup). */
    static native String[] mobileShape(String number);

    /** seachPhoneNumNative's JNI calls alone, the number taken by GetStringUTFChars. */
    static native String fixedShapeChars(String number);

    /** The same with the number copied by GetStringUTFRegion instead. */
    static native String fixedShapeRegion(String number);

    /** fixedShapeChars declared synchronized, as the Dialmark methods are. */
    static synchronized native String fixedShapeCharsSync(String number);
}
