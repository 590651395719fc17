package com.corvane.contact.util.phonenuminfo;

import static com.corvane.contact.util.phonenuminfo.NumberFormat.appendGrouped;

import com.corvane.contact.util.internal.NumberFormats;
import com.corvane.contact.util.internal.Regions;

/** The display form of a number being typed, keystroke by keystroke. */
final class AsYouType {
    private AsYouType() {}

    /**
     * The typed text's digits regrouped; "" for null. Behind a four-digit area
     * code whose local numbers have eight digits alone (the format table's
     * area lengths; without the table, none is known) the local number groups
     * 4-4 from the start.
     */
    static String format(String typed, Regions regions, NumberFormats formats) {
        if (typed == null) return "";
        StringBuilder d = new StringBuilder();
        boolean plus = false;
        for (int i = 0; i < typed.length(); i++) {
            char c = typed.charAt(i);
            int digit = NumberForms.digit(c);
            if (digit >= 0) {
                d.append((char) ('0' + digit));
            } else if ((c == '+' || c == '\uFF0B') && d.length() == 0) {
                plus = true;
            }
        }
        StringBuilder out = new StringBuilder(d.length() + 6);
        if (plus) return typingInternational(out.append('+'), d.toString(), true, regions, formats);
        if (d.length() > 2 && d.charAt(0) == '0' && d.charAt(1) == '0' && formats != null) {
            return typingInternational(out.append("00"), d.substring(2), false, regions, formats);
        }
        typingNational(out, d, false, formats);
        return out.toString();
    }

    /**
     * A number typed with "+" or "00" ({@code plus} false; already in
     * {@code out}): the country code, once whole, and a space, then a Chinese
     * number as {@link #typingNational} groups it and another country's by
     * the format table, as libphonenumber's formatter for region CN shows them
     * ("+44 20 7946 0018", "00 1 650-253-0000"). Without a format table,
     * another country's national number stays as typed.
     */
    private static String typingInternational(StringBuilder out, String d, boolean plus, Regions regions,
            NumberFormats formats) {
        boolean china = d.startsWith("86");
        NumberFormats.Plan plan = !china && formats != null ? formats.plan(d) : null;
        Regions.Region r = !china && plan == null && regions != null && !d.isEmpty() && d.charAt(0) != '0' ? regions.find(d) : null;
        if (!plus) out.append(' ');
        if (!china && plan == null && r == null) return out.append(d).toString();
        int cc = china ? 2 : plan != null ? plan.countryCode.length() : r.countryCode.length();
        out.append(d, 0, cc);
        // The formatter shows "+1" and "+7" without the space it writes after every other code.
        if (d.length() == cc) return plus && cc == 1 ? out.toString() : out.append(' ').toString();
        String national = d.substring(cc);
        if (china) {
            typingNational(out.append(' '), national, true, formats);
        } else if (plan == null) {
            out.append(' ').append(national);
        } else {
            String grouped = NumberFormats.typing(plan, national);
            if (grouped == null) return (plus ? "+" : "00") + d;
            out.append(' ').append(grouped);
        }
        return out.toString();
    }

    /** Appends a national number being typed, grouped; {@code afterCountryCode}: without trunk 0. */
    private static void typingNational(StringBuilder out, CharSequence d, boolean afterCountryCode, NumberFormats formats) {
        int n = d.length();
        if (n == 0) return;
        char first = d.charAt(0);
        if (first == '1' && n >= 2 && d.charAt(1) >= '3' && n <= 11 && mobilePrefix(d)) {
            appendGrouped(out, d, 3, 4);
        } else if ((first == '4' || first == '8') && n <= 10 && startsWith(d, first == '4' ? "400" : "800")) {
            // Seven or eight digits may still be a local number: grouped as one until the ninth.
            if (!afterCountryCode && (n == 7 || n == 8)) {
                appendGrouped(out, d, n == 8 ? 4 : 3, 4);
            } else {
                appendGrouped(out, d, 3, 3);
            }
        } else if (first == '0' && !afterCountryCode || afterCountryCode && first >= '1' && first != '0') {
            CharSequence withTrunk = afterCountryCode ? "0" + d : d;
            int area = NumberForms.areaLength(withTrunk);
            int trunk = afterCountryCode ? 1 : 0;
            if (area == 0 || withTrunk.length() > area + 8) {
                out.append(d);
            } else if (withTrunk.length() <= area) {
                out.append(d);
            } else {
                CharSequence local = withTrunk.subSequence(area, withTrunk.length());
                if (local.charAt(0) == '0') {
                    out.append(d);
                    return;
                }
                out.append(withTrunk, trunk, area).append(' ');
                // 95xxx(x) and 96xxx(x) behind an area code may be a service number: whole until a seventh digit.
                if (local.length() <= 6 && isServiceStart(local)) {
                    out.append(local);
                    return;
                }
                boolean eight = area == 3 || local.length() == 8 || formats != null
                        && formats.areaLengths(withTrunk.subSequence(0, area).toString()) == NumberFormats.EIGHT;
                appendGrouped(out, local, eight ? 4 : 3, 4);
            }
        } else if (!afterCountryCode && first >= '2' && n <= 8 && n >= 4 && !(n <= 6 && isServiceStart(d))) {
            // A local number: 3-4 while it may have seven digits, 4-4 at eight (95xxx, 96xxx stay whole).
            appendGrouped(out, d, n == 8 ? 4 : 3, 4);
        } else {
            out.append(d);
        }
    }

    /** 95 or 96: the start of a service number of five or six digits. */
    private static boolean isServiceStart(CharSequence d) {
        return d.length() >= 2 && d.charAt(0) == '9' && (d.charAt(1) == '5' || d.charAt(1) == '6');
    }

    /** The digits typed so far can begin an allocated mobile number. */
    private static boolean mobilePrefix(CharSequence d) {
        return MobileRanges.canStart(d);
    }

    private static boolean startsWith(CharSequence d, String prefix) {
        int n = Math.min(d.length(), prefix.length());
        for (int i = 0; i < n; i++) {
            if (d.charAt(i) != prefix.charAt(i)) return false;
        }
        return true;
    }
}
