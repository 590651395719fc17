package com.corvane.contact.util.phonenuminfo;

import com.corvane.contact.util.ContactData;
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
 *       hyphens, dots, slashes and parentheses (also full-width) are separators;
 *       "+" may stand first. A pause or wait ("," or ";", before the extension
 *       a contact's number may carry) ends the number: what follows is dialled
 *       once the call is answered. Any other character makes the text {@code UNKNOWN}.
 *   <li>"+" or "00" starts a country code. 86 is China: what follows is a
 *       national number without its trunk 0 (a "(0)" written after it is
 *       dropped). Any other country code gives {@code INTERNATIONAL}, not looked up.
 *   <li>"86" before a full mobile number, a trunk "0" before one, and an IP-dial
 *       prefix (17951, 12593, 17911, 10193, 17909, 17901) before a full national
 *       number are dropped.
 *   <li>A mobile number is 11 digits: 1, then 3 to 9, then nine more. Its
 *       first three digits are the key of its haoduan table.
 *   <li>A fixed-line number is an area code (010 and 020 to 029 have three
 *       digits, 03xx to 09xx four) followed by a local number of 7 or 8 digits
 *       not starting with 0; an area code alone is one too. A number of 7 or 8
 *       digits starting with 2 to 9 is a local number: {@code FIXED_LINE}
 *       without area code or place.
 *   <li>Service numbers: 11x and 12x (110, 119, 120, 122), 999; five digits
 *       100xx and 12xxx; 95xxx and 96xxx of five or six digits; the IP-dial
 *       prefixes alone; ten-digit 400 and 800 numbers.
 *   <li>Everything else is {@code UNKNOWN}: an incomplete mobile number
 *       (1380013), an area code that cannot be one (011, 075), too many digits.
 * </ul>
 *
 * The natives are asked only what they are meant to get: the 11-digit mobile
 * number with its first three digits as the key, and the bare area code.
 * Safe on any thread; each call answers wholly from one registration of
 * {@link ContactData}.
 */
public final class NumberLocator {
    private static final String[] IP_PREFIXES = {"17951", "12593", "17911", "10193", "17909", "17901"};
    /** More digits than any number of the plan, IP prefix and country code included. */
    private static final int MAX_DIGITS = 24;
    private static final Location NOT_A_NUMBER = new Location(Kind.UNKNOWN, "", "", "", "");

    private NumberLocator() {}

    /**
     * Any text gives a location; null and "" are {@code UNKNOWN}.
     *
     * @throws IllegalStateException when no data is registered (see {@link ContactData})
     */
    public static Location locate(String number) {
        try (ContactData.Data data = ContactData.hold()) {
            return locate(number, data);
        }
    }

    private static Location locate(String number, ContactData.Data data) {
        if (number == null) return NOT_A_NUMBER;
        char[] digits = new char[MAX_DIGITS];
        int n = 0;
        boolean plus = false;
        for (int i = 0; i < number.length(); i++) {
            char c = number.charAt(i);
            if (c >= '0' && c <= '9') {
                if (n == MAX_DIGITS) return NOT_A_NUMBER;
                digits[n++] = c;
            } else if (c >= '\uFF10' && c <= '\uFF19') {
                if (n == MAX_DIGITS) return NOT_A_NUMBER;
                digits[n++] = (char) (c - '\uFF10' + '0');
            } else if ((c == '+' || c == '\uFF0B') && n == 0 && !plus) {
                plus = true;
            } else if (c == ',' || c == ';') {
                break;
            } else if (!isSeparator(c)) {
                return NOT_A_NUMBER;
            }
        }
        String d = new String(digits, 0, n);
        if (plus) return international(d);
        if (d.startsWith("00")) return international(d.substring(2));
        return national(d);
    }

    private static boolean isSeparator(char c) {
        switch (c) {
            case '-': case '.': case '/': case '(': case ')':
            case '\uFF08': case '\uFF09': // full-width parentheses
            case '\uFF0D': case '\u2010': case '\u2011': case '\u2012': case '\u2013': case '\u2014': // dashes
            case '\u00A0': case '\u3000':
                return true;
            default:
                // Format characters are invisible: the direction marks around a number copied from a
                // phone's call log or a chat, zero-width spaces, a byte order mark.
                return Character.isWhitespace(c) || Character.isSpaceChar(c) || Character.getType(c) == Character.FORMAT;
        }
    }

    private static Location international(String d) {
        if (d.isEmpty() || d.charAt(0) == '0') return unknown("+" + d);
        if (d.startsWith("86")) return china(d.substring(2));
        if (d.length() > 15) return unknown("+" + d);
        return new Location(Kind.INTERNATIONAL, "+" + d, "", "", "");
    }

    /** The national number after country code 86: no trunk 0, but people write "+86 (0)10 ...". */
    private static Location china(String rest) {
        String r = rest.startsWith("0") ? rest.substring(1) : rest;
        if (isMobile(r)) return mobile(r);
        if (isTollFree(r)) return service(r);
        Location fixed = r.isEmpty() ? null : fixedLine("0" + r);
        return fixed != null ? fixed : unknown("+86" + rest);
    }

    private static Location national(String d) {
        if (d.isEmpty()) return unknown(d);
        for (String ip : IP_PREFIXES) {
            if (d.length() > ip.length() && d.startsWith(ip)) {
                Location full = fullNational(d.substring(ip.length()));
                if (full != null) return full;
            }
        }
        if (d.length() == 13 && d.startsWith("86") && isMobile(d.substring(2))) return mobile(d.substring(2));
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
        if (isMobile(d)) return mobile(d);
        if (d.length() == 12 && d.charAt(0) == '0' && isMobile(d.substring(1))) return mobile(d.substring(1));
        if (d.length() > 4 && d.charAt(0) == '0') return fixedLine(d);
        return null;
    }

    private static boolean isMobile(String d) {
        if (d.length() != 11 || d.charAt(0) != '1') return false;
        char second = d.charAt(1);
        return second >= '3' && second <= '9';
    }

    private static boolean isTollFree(String d) {
        return d.length() == 10 && (d.startsWith("400") || d.startsWith("800"));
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
                return isTollFree(d);
        }
    }

    /** A number starting with 0: area code alone, or area code and a 7- or 8-digit local number; else null. */
    private static Location fixedLine(String d) {
        if (d.length() < 3) return null;
        char second = d.charAt(1);
        int areaLength;
        if (second == '1') {
            if (d.charAt(2) != '0') return null;  // 010 is the only one
            areaLength = 3;
        } else if (second == '2') {
            areaLength = 3;
        } else if (second >= '3') {
            areaLength = 4;
        } else {
            return null;
        }
        if (d.length() < areaLength) return null;
        int local = d.length() - areaLength;
        if (local != 0 && (local < 7 || local > 8 || d.charAt(areaLength) == '0')) return null;
        String area = d.substring(0, areaLength);
        return new Location(Kind.FIXED_LINE, d, area, "", Dialmark.seachPhoneNumNative(area));
    }

    private static Location mobile(String d) {
        int key = (d.charAt(0) - '0') * 100 + (d.charAt(1) - '0') * 10 + (d.charAt(2) - '0');
        String[] found = Dialmark.seachMobileNumNative(d, key);
        String operator = found != null && found.length > 0 ? found[0] : "";
        String place = found != null && found.length > 1 ? found[1] : "";
        return new Location(Kind.MOBILE, d, "", operator, place);
    }

    private static Location service(String d) {
        return new Location(Kind.SERVICE, d, "", "", "");
    }

    private static Location unknown(String d) {
        return new Location(Kind.UNKNOWN, d, "", "", "");
    }
}
