package com.corvane.contact.util.phonenuminfo;

import static com.corvane.contact.util.phonenuminfo.NumberFormat.appendGrouped;

import com.corvane.contact.util.internal.Regions;

/** The display form of a number being typed, keystroke by keystroke. */
final class AsYouType {
    /**
     * Four-digit area codes whose local numbers have eight digits (the others
     * have seven), as libphonenumber 8.13.51's metadata for CN gives them: the
     * display of a number being typed behind them groups 4-4 from the start.
     */
    private static final String EIGHT_DIGIT_AREAS =
            "0311 0371 0377 0379 0411 0431 0432 0451 0510 0511 0512 0513 0514 0515 0516 0517 0518 0519 0523 0527 "
                    + "0531 0532 0551 0571 0573 0574 0575 0576 0577 0579 0591 0595 0731 0755 0757 0760 0769 0791 0871 0898";

    private AsYouType() {}

    /** The typed text's digits regrouped; "" for null. */
    static String format(String typed, Regions regions) {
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
        if (plus) {
            out.append('+');
            boolean china = d.length() >= 2 && d.charAt(0) == '8' && d.charAt(1) == '6';
            Regions.Region r = !china && regions != null && d.length() > 0 && d.charAt(0) != '0' ? regions.find(d) : null;
            if (r == null && !china) return out.append(d).toString();
            int cc = china ? 2 : r.countryCode.length();
            out.append(d, 0, cc);
            if (d.length() == cc) return out.toString();
            out.append(' ');
            CharSequence rest = d.subSequence(cc, d.length());
            if (china) {
                typingNational(out, rest, true);
            } else {
                out.append(rest);
            }
            return out.toString();
        }
        typingNational(out, d, false);
        return out.toString();
    }

    /** Appends a national number being typed, grouped; {@code afterCountryCode}: without trunk 0. */
    private static void typingNational(StringBuilder out, CharSequence d, boolean afterCountryCode) {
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
                boolean eight = area == 3 || local.length() == 8
                        || EIGHT_DIGIT_AREAS.contains(withTrunk.subSequence(0, area));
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
