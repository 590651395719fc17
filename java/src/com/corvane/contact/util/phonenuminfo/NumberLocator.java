package com.corvane.contact.util.phonenuminfo;

import com.corvane.contact.util.ContactData;
import com.corvane.contact.util.TableKind;
import com.corvane.contact.util.phonenuminfo.Location.Kind;

/**
 * Where a telephone number belongs, for the number as it arrives: typed,
 * pasted from a chat or given by the network, with separators, full-width
 * digits, country code, trunk 0 or a carrier's IP-dial prefix. The rules are
 * those of China's numbering plan as a dialler meets them:
 *
 * <ul>
 *   <li>Digits 0-9 and their full-width forms count; spaces (any white space),
 *       invisible format characters (direction marks, zero-width spaces),
 *       hyphens and dashes (also U+2212, U+FE63, U+2015), dots, slashes and
 *       parentheses (also full-width) are separators; "+" may stand first.
 *       A {@code tel:} address (RFC 3966) is read as its number, with its
 *       {@code ;ext=} parameter.
 *   <li>An extension ends the number: "ext 123", "ext.123", "x123", "转123",
 *       ";ext=123" (its digits are {@link Location#extension()}; anything else
 *       after such a marker makes the text {@code UNKNOWN}). A pause or wait
 *       ("," or ";") ends it too: the digits right after it are the extension,
 *       anything else after it is dialled once the call is answered and
 *       ignored. Any other character makes the text {@code UNKNOWN}.
 *   <li>"+" or "00" starts a country code. 86 is China: what follows is a
 *       national number without its trunk 0 (a "(0)" written after it is
 *       dropped). Any other country code gives {@code INTERNATIONAL}, which
 *       the natives are not asked about: its region and name come from the
 *       bundle's region table.
 *   <li>"86" before a full mobile number or a full fixed-line number (area code
 *       without trunk 0, then the local number), a trunk "0" before a mobile
 *       number, and an IP-dial prefix (17951, 12593, 17911, 10193, 17909, 17901)
 *       before a full national number are dropped.
 *   <li>A mobile number is 11 digits in a range allocated to public mobile
 *       service ({@link MobileRanges}); its first three digits are the key of
 *       its haoduan table. Other 11-digit numbers starting 13 to 19 are
 *       {@code UNKNOWN}.
 *   <li>A fixed-line number is an area code (010 and 020 to 029 have three
 *       digits, 03xx to 09xx four) followed by a local number of 7 or 8 digits
 *       not starting with 0; an area code alone is one too. A number of 7 or 8
 *       digits starting with 2 to 9 is a local number: {@code FIXED_LINE}
 *       without area code or place.
 *   <li>Service numbers: 11x and 12x (110, 119, 120, 122), 999; five digits
 *       100xx and 12xxx; 95xxx and 96xxx of five or six digits; the IP-dial
 *       prefixes alone; ten-digit 400 and 800 numbers; SMS senders, 106 and
 *       7 to 17 more digits (10 to 20 in all).
 *   <li>Everything else is {@code UNKNOWN}: an incomplete mobile number
 *       (1380013), an area code that cannot be one (011, 075), too many digits.
 * </ul>
 *
 * An international number's region comes from its country code and, where one
 * code serves several regions (+1, +7, +44), from its leading digits.
 *
 * <p>The natives are asked only what they are meant to get: the 11-digit mobile
 * number with its first three digits as the key, and the bare area code;
 * {@link #sameNumber}, {@link #matchKey} and {@link #formatAsYouType} never
 * ask them.
 * Safe on any thread; each call answers wholly from one registration of
 * {@link ContactData}, and throws {@code IllegalStateException} when nothing
 * is registered. A bundle without a region table gives international numbers
 * no region, no name and no space after the country code.
 */
public final class NumberLocator {
    private static final String[] IP_PREFIXES = {"17951", "12593", "17911", "10193", "17909", "17901"};
    /** More digits than any number of the plan, IP prefix and country code included. */
    private static final int MAX_DIGITS = 24;
    /** The longest extension taken (libphonenumber's bound for one written after "ext"). */
    private static final int MAX_EXTENSION = 20;
    private static final Location NOT_A_NUMBER = new Location(Kind.UNKNOWN, "", "", "", "");
    /**
     * Four-digit area codes whose local numbers have eight digits (the others
     * have seven), as libphonenumber 8.13.51's metadata for CN gives them: the
     * display of a number being typed behind them groups 4-4 from the start.
     */
    private static final String EIGHT_DIGIT_AREAS =
            "0311 0371 0377 0379 0411 0431 0432 0451 0510 0511 0512 0513 0514 0515 0516 0517 0518 0519 0523 0527 "
                    + "0531 0532 0551 0571 0573 0574 0575 0576 0577 0579 0591 0595 0731 0755 0757 0760 0769 0791 0871 0898";

    private NumberLocator() {}

    /**
     * Any text gives a location; null and "" are {@code UNKNOWN}.
     *
     * @throws IllegalStateException when no data is registered (see {@link ContactData})
     */
    public static Location locate(String number) {
        try (ContactData.Data data = ContactData.hold()) {
            return withPlace(locateNumber(number, regions(data)));
        }
    }

    /**
     * True when both texts are one number, in any of the forms {@link #locate}
     * reads: country code, trunk 0, IP prefix, separators, {@code tel:}; an
     * extension is ignored. A local number matches the same local number with
     * its area code. Symmetric; false when either is {@code UNKNOWN}.
     *
     * @throws IllegalStateException when no data is registered
     */
    public static boolean sameNumber(String a, String b) {
        try (ContactData.Data data = ContactData.hold()) {
            Regions regions = regions(data);
            return same(locateNumber(a, regions), locateNumber(b, regions));
        }
    }

    /**
     * The key to index contacts' numbers by, so that an incoming number is
     * compared only with those that may be it: texts for which
     * {@link #sameNumber} is true have equal keys (unequal keys never match).
     * "" for {@code UNKNOWN}, which matches nothing.
     * <pre>
     * Map&lt;String, List&lt;Contact&gt;&gt; byKey = ...;  // NumberLocator.matchKey(c.number) once per number
     * for (Contact c : byKey.getOrDefault(NumberLocator.matchKey(incoming), emptyList()))
     *     if (NumberLocator.sameNumber(incoming, c.number)) ...
     * </pre>
     *
     * @throws IllegalStateException when no data is registered
     */
    public static String matchKey(String number) {
        try (ContactData.Data data = ContactData.hold()) {
            return key(locateNumber(number, regions(data)));
        }
    }

    /**
     * The display form of a number being typed: separators dropped and the
     * digits regrouped as {@link Location#formatted()} will show the whole
     * number ("1380013" gives "138 0013", "0106552" gives "010 6552").
     * Where the grouping is still open (a local number of seven digits may
     * get an eighth) it follows libphonenumber's as-you-type formatter for
     * region CN; digits of no known form stay as typed. Null gives "".
     *
     * @throws IllegalStateException when no data is registered
     */
    public static String formatAsYouType(String typed) {
        try (ContactData.Data data = ContactData.hold()) {
            return typing(typed, regions(data));
        }
    }

    /** The registration's region table; null when its bundle has none. */
    private static Regions regions(ContactData.Data data) {
        return data.table(TableKind.REGION, Regions.class);
    }

    // ---- reading a text

    private static Location locateNumber(String text, Regions regions) {
        if (text == null) return NOT_A_NUMBER;
        int begin = 0;
        int end = text.length();
        String ext = "";
        if (text.regionMatches(true, 0, "tel:", 0, 4)) {
            begin = 4;
            int semicolon = text.indexOf(';', begin);
            if (semicolon >= 0) {
                end = semicolon;
                ext = telExtension(text, semicolon);
                if (ext == null) return NOT_A_NUMBER;
            }
        }
        char[] digits = new char[MAX_DIGITS];
        int n = 0;
        boolean plus = false;
        for (int i = begin; i < end; i++) {
            char c = text.charAt(i);
            int digit = digit(c);
            if (digit >= 0) {
                if (n == MAX_DIGITS) return NOT_A_NUMBER;
                digits[n++] = (char) ('0' + digit);
            } else if ((c == '+' || c == '\uFF0B') && n == 0 && !plus) {
                plus = true;
            } else if (c == ',' || c == ';') {
                ext = pauseExtension(text, i + 1, end);
                if (ext == null) return NOT_A_NUMBER;
                break;
            } else if (n > 0 && extensionMarker(text, i) > 0) {
                ext = extensionDigits(text, i + extensionMarker(text, i), end);
                if (ext == null) return NOT_A_NUMBER;
                break;
            } else if (!isSeparator(c)) {
                return NOT_A_NUMBER;
            }
        }
        String d = new String(digits, 0, n);
        Location found;
        if (plus) {
            found = international(d, regions);
        } else if (d.startsWith("00")) {
            found = international(d.substring(2), regions);
        } else {
            found = national(d);
        }
        return found.withExtension(ext);
    }

    /** 0-9 for an ASCII or full-width digit, else -1. */
    private static int digit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= '\uFF10' && c <= '\uFF19') return c - '\uFF10';
        return -1;
    }

    /** The length of an extension marker at {@code i} ("ext", "ext.", "x", "转"), or 0. */
    private static int extensionMarker(String text, int i) {
        char c = text.charAt(i);
        if (c == 'x' || c == 'X' || c == '转') return 1;
        if (text.regionMatches(true, i, "ext", 0, 3)) {
            int j = i + 3;
            return j < text.length() && (text.charAt(j) == '.' || text.charAt(j) == '=' || text.charAt(j) == ':') ? 4 : 3;
        }
        return 0;
    }

    /** The digits of an extension between {@code from} and {@code end}, separators around them allowed; null if none. */
    private static String extensionDigits(String text, int from, int end) {
        StringBuilder b = new StringBuilder();
        boolean done = false;
        for (int i = from; i < end; i++) {
            char c = text.charAt(i);
            int digit = digit(c);
            if (digit >= 0 && !done) {
                if (b.length() == MAX_EXTENSION) return null;
                b.append((char) ('0' + digit));
            } else if (isSeparator(c)) {
                if (b.length() > 0 && Character.isWhitespace(c)) done = true;
            } else {
                return null;
            }
        }
        return b.length() == 0 ? null : b.toString();
    }

    /**
     * After a pause or wait: ";ext=123" is an extension; else the digits right
     * after the pauses, when nothing else follows, are one; anything else is
     * dialled later and ignored (""). Null only for a malformed ";ext=".
     */
    private static String pauseExtension(String text, int from, int end) {
        int i = from;
        while (i < end && (text.charAt(i) == ',' || text.charAt(i) == ';')) i++;
        if (text.regionMatches(true, i, "ext=", 0, 4)) return extensionDigits(text, i + 4, end);
        String digits = extensionDigits(text, i, end);
        return digits == null ? "" : digits;
    }

    /** The ext parameter of a tel: address whose parameters start at {@code semicolon}; null if malformed. */
    private static String telExtension(String text, int semicolon) {
        for (String param : text.substring(semicolon + 1).split(";", -1)) {
            if (param.regionMatches(true, 0, "ext=", 0, 4)) return extensionDigits(param, 4, param.length());
        }
        return "";
    }

    private static boolean isSeparator(char c) {
        switch (c) {
            case '-': case '.': case '/': case '(': case ')':
            case '\uFF08': case '\uFF09': case '\uFF0E': case '\uFF0F': // full-width parentheses, dot, slash
            case '\uFF0D': case '\u2010': case '\u2011': case '\u2012': case '\u2013': case '\u2014': case '\u2015':
            case '\u2212': case '\uFE63': // dashes, minus signs
            case '\u00A0': case '\u3000':
                return true;
            default:
                // Format characters are invisible: the direction marks around a number copied from a
                // phone's call log or a chat, zero-width spaces, a byte order mark.
                return Character.isWhitespace(c) || Character.isSpaceChar(c) || Character.getType(c) == Character.FORMAT;
        }
    }

    // ---- the numbering plan

    private static Location international(String d, Regions regions) {
        if (d.isEmpty() || d.charAt(0) == '0') return unknown("+" + d);
        if (d.startsWith("86")) return china(d.substring(2));
        if (d.length() > 15) return unknown("+" + d);
        Regions.Region r = regions != null ? regions.find(d) : null;
        if (r == null) return new Location(Kind.INTERNATIONAL, "+" + d, "", "", "", "", "", 0);
        return new Location(Kind.INTERNATIONAL, "+" + d, "", "", r.name, r.code, "", r.countryCode.length());
    }

    /** The national number after country code 86: no trunk 0, but people write "+86 (0)10 ...". */
    private static Location china(String rest) {
        String r = rest.startsWith("0") ? rest.substring(1) : rest;
        if (MobileRanges.isMobile(r)) return mobile(r);
        if (isTollFree(r)) return service(r);
        // +86 10 6552 9988 is Beijing: an SMS sender's 106 only where no fixed-line number fits.
        Location fixed = r.isEmpty() ? null : fixedLine("0" + r);
        if (fixed != null) return fixed;
        return isSmsSender(r) ? service(r) : unknown("+86" + rest);
    }

    private static Location national(String d) {
        if (d.isEmpty()) return unknown(d);
        for (String ip : IP_PREFIXES) {
            if (d.length() > ip.length() && d.startsWith(ip)) {
                Location full = fullNational(d.substring(ip.length()));
                if (full != null) return full;
            }
        }
        if (d.startsWith("86")) {
            String rest = d.substring(2);
            if (d.length() == 13 && MobileRanges.isMobile(rest)) return mobile(rest);
            // 86 before a fixed-line number: its area code without trunk 0, then a local number.
            if (d.length() >= 11 && d.length() <= 13 && rest.charAt(0) != '0') {
                Location fixed = fixedLine("0" + rest);
                if (fixed != null && fixed.areaCode().length() < fixed.number().length()) return fixed;
            }
        }
        Location full = fullNational(d);
        if (full != null) return full;
        if (isService(d)) return service(d);
        if (d.charAt(0) == '0') {
            Location area = fixedLine(d);
            if (area != null) return area;
        } else if ((d.length() == 7 || d.length() == 8) && d.charAt(0) >= '2') {
            return new Location(Kind.FIXED_LINE, d, "", "", "");
        }
        return unknown(d);
    }

    /** A mobile number (with or without trunk 0), or a fixed-line number with area code and local number. */
    private static Location fullNational(String d) {
        if (MobileRanges.isMobile(d)) return mobile(d);
        if (d.length() == 12 && d.charAt(0) == '0' && MobileRanges.isMobile(d.substring(1))) return mobile(d.substring(1));
        if (d.length() > 4 && d.charAt(0) == '0') return fixedLine(d);
        return null;
    }

    static boolean isTollFree(String d) {
        return d.length() == 10 && (d.startsWith("400") || d.startsWith("800"));
    }

    /** An SMS sender: 106, then 7 to 17 digits. */
    private static boolean isSmsSender(String d) {
        return d.length() >= 10 && d.length() <= 20 && d.startsWith("106");
    }

    private static boolean isService(String d) {
        switch (d.length()) {
            case 3:
                return d.equals("999") || d.startsWith("11") || d.startsWith("12");
            case 5:
                for (String ip : IP_PREFIXES) {
                    if (d.equals(ip)) return true;
                }
                return d.startsWith("100") || d.startsWith("12") || d.startsWith("95") || d.startsWith("96");
            case 6:
                return d.startsWith("95") || d.startsWith("96");
            default:
                return isTollFree(d) || isSmsSender(d);
        }
    }

    /** The length of the area code a text starting with 0 begins with (3 or 4), or 0 when it cannot begin one. */
    private static int areaLength(CharSequence d) {
        if (d.length() < 2 || d.charAt(0) != '0') return 0;
        char second = d.charAt(1);
        if (second == '1') return d.length() < 3 || d.charAt(2) == '0' ? 3 : 0;  // 010 is the only one
        if (second == '2') return 3;
        return second >= '3' ? 4 : 0;
    }

    /** A number starting with 0: area code alone, or area code and a 7- or 8-digit local number; else null. */
    private static Location fixedLine(String d) {
        if (d.length() < 3) return null;
        int areaLength = areaLength(d);
        if (areaLength == 0 || d.length() < areaLength) return null;
        int local = d.length() - areaLength;
        if (local != 0 && (local < 7 || local > 8 || d.charAt(areaLength) == '0')) return null;
        return new Location(Kind.FIXED_LINE, d, d.substring(0, areaLength), "", "");
    }

    private static Location mobile(String d) {
        return new Location(Kind.MOBILE, d, "", "", "");
    }

    /**
     * The number with what the data says of it: a mobile number's operator
     * and city, a fixed-line number's area. Reading a text asks the natives
     * nothing, so that matching numbers never does.
     */
    private static Location withPlace(Location l) {
        if (l.kind() == Kind.MOBILE) {
            String d = l.number();
            int key = (d.charAt(0) - '0') * 100 + (d.charAt(1) - '0') * 10 + (d.charAt(2) - '0');
            String[] found = Dialmark.seachMobileNumNative(d, key);
            String operator = found != null && found.length > 0 ? found[0] : "";
            return l.withPlace(operator, found != null && found.length > 1 ? found[1] : "");
        }
        if (l.kind() == Kind.FIXED_LINE && !l.areaCode().isEmpty()) {
            return l.withPlace("", Dialmark.seachPhoneNumNative(l.areaCode()));
        }
        return l;
    }

    private static Location service(String d) {
        return new Location(Kind.SERVICE, d, "", "", "");
    }

    private static Location unknown(String d) {
        return new Location(Kind.UNKNOWN, d, "", "", "");
    }

    // ---- matching

    /** The local number of a fixed-line number, else the number; "" for UNKNOWN. */
    private static String key(Location l) {
        if (l.kind() == Kind.UNKNOWN) return "";
        if (l.kind() == Kind.FIXED_LINE && !l.areaCode().isEmpty() && l.areaCode().length() < l.number().length()) {
            return l.number().substring(l.areaCode().length());
        }
        return l.number();
    }

    private static boolean same(Location a, Location b) {
        if (a.kind() == Kind.UNKNOWN || b.kind() != a.kind()) return false;
        if (a.number().equals(b.number())) return true;
        // A local number without area code is the same local number under any area code.
        if (a.kind() != Kind.FIXED_LINE || a.areaCode().isEmpty() == b.areaCode().isEmpty()) return false;
        Location full = a.areaCode().isEmpty() ? b : a;
        return full.areaCode().length() < full.number().length() && key(a).equals(key(b));
    }

    // ---- display

    /** The digits grouped: the first {@code first}, then {@code second}, then the rest. */
    static String group(String d, int first, int second) {
        StringBuilder b = new StringBuilder(d.length() + 2);
        appendGrouped(b, d, 0, first, second);
        return b.toString();
    }

    private static void appendGrouped(StringBuilder b, CharSequence d, int first, int second) {
        appendGrouped(b, d, 0, first, second);
    }

    /** Appends d from {@code from} on: the first {@code first} digits, a space, {@code second} more, a space, the rest. */
    private static void appendGrouped(StringBuilder b, CharSequence d, int from, int first, int second) {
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

    private static String typing(String typed, Regions regions) {
        if (typed == null) return "";
        StringBuilder d = new StringBuilder();
        boolean plus = false;
        for (int i = 0; i < typed.length(); i++) {
            char c = typed.charAt(i);
            int digit = digit(c);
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
            int area = areaLength(withTrunk);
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
