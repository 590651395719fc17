package com.corvane.contact.util.phonenuminfo;

/** The display groups of a number's digits, as {@link Location#formatted()} and the as-you-type form write them. */
final class NumberFormat {
    private NumberFormat() {}

    /** The digits grouped: the first {@code first}, then {@code second}, then the rest. */
    static String group(String d, int first, int second) {
        StringBuilder b = new StringBuilder(d.length() + 2);
        appendGrouped(b, d, 0, first, second);
        return b.toString();
    }

    static void appendGrouped(StringBuilder b, CharSequence d, int first, int second) {
        appendGrouped(b, d, 0, first, second);
    }

    /** Appends d from {@code from} on: the first {@code first} digits, a space, {@code second} more, a space, the rest. */
    static void appendGrouped(StringBuilder b, CharSequence d, int from, int first, int second) {
        int n = d.length();
        if (n - from <= first) {
            b.append(d, from, n);
            return;
        }
        b.append(d, from, from + first).append(' ');
        if (n - from <= first + second) {
            b.append(d, from + first, n);
            return;
        }
        b.append(d, from + first, from + first + second).append(' ').append(d, from + first + second, n);
    }

    /**
     * A fixed-line number: its area code of {@code areaLength} digits (0 for
     * none), a space, the local number, seven digits 3-4, eight 4-4.
     */
    static String groupFixedLine(String d, int areaLength) {
        StringBuilder b = new StringBuilder(d.length() + 3);
        if (areaLength > 0) b.append(d, 0, areaLength).append(' ');
        appendGrouped(b, d, areaLength, d.length() - areaLength >= 8 ? 4 : 3, 4);
        return b.toString();
    }
}
