package com.corvane.contact.util.phonenuminfo;

import com.corvane.contact.util.internal.Invisible;
import com.corvane.contact.util.internal.NumberFormats;
import com.corvane.contact.util.internal.Regions;
import com.corvane.contact.util.internal.Services;
import com.corvane.contact.util.phonenuminfo.Location.Kind;

/**
 * Reading a number as it arrives into its kind and normalised digits, by
 * the numbering plan that {@link NumberLocator}'s Javadoc describes. Asks
 * the natives nothing, so that matching numbers never does.
 */
final class NumberForms {
    private static final String[] IP_PREFIXES = {"17951", "12593", "17911", "10193", "17909", "17901"};
    /** More digits than any number of the plan, IP prefix and country code included. */
    private static final int MAX_DIGITS = 24;
    /** The longest extension taken (libphonenumber's bound for one written after "ext"). */
    private static final int MAX_EXTENSION = 20;
    /** The most digits an SMS sender has: 106 and 17 more. */
    private static final int MAX_SMS_SENDER = 20;
    private static final Location NOT_A_NUMBER = new Location(Kind.UNKNOWN, "", "", "", "");

    private NumberForms() {}

    /**
     * The text's number, without what the data says of it; region from
     * {@code regions}, every number of {@code services} a service number, and
     * the format table's international formats, trunk prefixes and area
     * lengths from {@code formats} (each null: none).
     */
    static Location read(String text, Regions regions, Services services, NumberFormats formats) {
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
            found = international(d, regions, services, formats);
        } else if (d.startsWith("00")) {
            found = international(d.substring(2), regions, services, formats);
        } else {
            found = national(d, services);
        }
        if (formats != null) found = checkLength(found, formats);
        return found.withExtension(ext);
    }

    /** 0-9 for an ASCII or full-width digit, else -1. */
    static int digit(char c) {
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
                return Character.isWhitespace(c) || Character.isSpaceChar(c) || Invisible.format(c);
        }
    }

    // ---- the numbering plan

    private static Location international(String d, Regions regions, Services services, NumberFormats formats) {
        if (d.isEmpty() || d.charAt(0) == '0') return unknown("+" + d);
        if (d.startsWith("86")) return china(d.substring(2), services);
        if (d.length() > 15) return unknown("+" + d);
        Regions.Region r = regions != null ? regions.find(d) : null;
        NumberFormats.Plan plan = formats != null ? formats.plan(d) : null;
        int cc = r != null ? r.countryCode.length() : plan != null ? plan.countryCode.length() : 0;
        // A country code alone is no number yet.
        if (cc > 0 && d.length() == cc) return unknown("+" + d);
        String display = null;
        if (plan != null && plan.countryCode.length() == cc) {
            // "+44 (0)20 7946 0018": the trunk 0 written after the country code is no digit of the number.
            String national = plan.withoutTrunk(d.substring(cc));
            if (national.isEmpty()) return unknown("+" + d);
            d = plan.countryCode + national;
            String grouped = plan.group(national);
            display = "+" + plan.countryCode + ' ' + (grouped != null ? grouped : national);
        }
        Location l = r == null ? new Location(Kind.INTERNATIONAL, "+" + d, "", "", "", "", "", cc)
                : new Location(Kind.INTERNATIONAL, "+" + d, "", "", r.name, r.code, "", cc);
        return display != null ? l.withDisplay(display) : l;
    }

    /**
     * A fixed-line number whose local part has a length its area does not use
     * (where the table knows the area) keeps kind and place but is no number
     * to dial: no E.164, no grouping.
     */
    private static Location checkLength(Location l, NumberFormats formats) {
        if (l.kind() != Kind.FIXED_LINE || l.areaCode().isEmpty()) return l;
        int local = l.number().length() - l.areaCode().length();
        if (local == 0) return l;
        int lengths = formats.areaLengths(l.areaCode());
        int needed = local == 7 ? NumberFormats.SEVEN : NumberFormats.EIGHT;
        return lengths == 0 || (lengths & needed) != 0 ? l : l.withImpossibleLength();
    }

    /** The national number after country code 86: no trunk 0, but people write "+86 (0)10 ...". */
    private static Location china(String rest, Services services) {
        String r = rest.startsWith("0") ? rest.substring(1) : rest;
        if (MobileRanges.isMobile(r)) return mobile(r);
        if (isTollFree(r)) return service(r);
        // +86 10 6552 9988 is Beijing: an SMS sender's 106 only where no fixed-line number fits.
        Location fixed = r.isEmpty() ? null : fixedLine("0" + r);
        if (fixed != null) return fixed;
        if (isSmsSender(r)) return service(r);
        // +86 before a short code dials the short code, as libphonenumber reads +86 95588; after a
        // trunk 0 it reads no short code (+86 (0)95588 is only a short match of 95588 to it).
        return !rest.startsWith("0") && isService(rest, services) ? service(rest) : unknown("+86" + rest);
    }

    private static Location national(String d, Services services) {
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
        if (isService(d, services)) return service(d);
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
        return d.length() >= 10 && d.length() <= MAX_SMS_SENDER && d.startsWith("106");
    }

    /** A service number by its pattern, or one the service table holds (11185, 116114). */
    private static boolean isService(String d, Services services) {
        if (services != null && services.name(d) != null) return true;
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
    static int areaLength(CharSequence d) {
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


    private static Location service(String d) {
        return new Location(Kind.SERVICE, d, "", "", "");
    }

    private static Location unknown(String d) {
        return new Location(Kind.UNKNOWN, d, "", "", "");
    }
}
