package com.corvane.contact.util.internal;

/**
 * Whether the natives can be used: the first use of Dialmark or Glyphtone
 * loads its library, and a failure there would be an UnsatisfiedLinkError
 * once and NoClassDefFoundError ever after. Loaded once, by the classes'
 * names, and the cause kept for every kit call's exception; so is a library
 * that loads but lacks its JNI functions, found at the first call into it.
 */
final class Libraries {
    private static final String[] CLASSES = {
        "com.corvane.contact.util.phonenuminfo.Dialmark", "com.corvane.contact.util.pinyinlib.Glyphtone",
    };
    /** Libraries that loaded but lack a JNI function: why, for every later call. */
    private static volatile String unlinked;

    private Libraries() {}

    private static final class Load {
        static final String PROBLEM = load();

        private static String load() {
            StringBuilder problems = new StringBuilder();
            for (String name : CLASSES) {
                try {
                    // Initialising the class loads its library, named as the class.
                    Class.forName(name, true, Libraries.class.getClassLoader());
                } catch (LinkageError | ClassNotFoundException e) {
                    if (problems.length() > 0) problems.append("; ");
                    problems.append("the native library ").append(System.mapLibraryName(name.substring(name.lastIndexOf('.') + 1)))
                            .append(" could not be loaded (looked for in java.library.path=")
                            .append(System.getProperty("java.library.path")).append("): ").append(e);
                }
            }
            return problems.length() == 0 ? null : problems.toString();
        }
    }

    /** Why the natives cannot be used, or null when they can. */
    static String problem() {
        String load = Load.PROBLEM;
        return load != null ? load : unlinked;
    }

    /** Throws the problem, if any, as the kit reports it. */
    static void require() {
        String p = problem();
        if (p != null) throw new IllegalStateException(p);
    }

    /** Notes a library that lacks a JNI function; the exception to throw for it. */
    static synchronized IllegalStateException unlinked(TableKind.Library library, UnsatisfiedLinkError e) {
        String why = "the native library " + System.mapLibraryName(library.nativeName())
                + " loads but lacks its JNI functions (not a build of this kit's sources?): " + e;
        String before = unlinked;
        if (before == null) {
            unlinked = why;
        } else if (!before.contains(System.mapLibraryName(library.nativeName()))) {
            unlinked = before + "; " + why;
        }
        return new IllegalStateException(unlinked);
    }
}
