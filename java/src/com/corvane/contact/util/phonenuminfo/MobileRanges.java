package com.corvane.contact.util.phonenuminfo;

/**
 * The 11-digit ranges allocated to public mobile service, data cards and
 * 11-digit IoT service included, as China's numbering plan publishes them
 * (MIIT, 电信网编号计划 (2017年版) and its allocations of 2017-2019: 162,
 * 165, 166, 167, 171, 191, 192, 193, 195, 196, 197, 198, 199 and 1410, 1440,
 * 146, 148), as of 2026-12-18. libphonenumber 8.13.51 agrees on every range
 * but the IoT and data-card ranges 1410, 1440, 146, 148 and 149, which it
 * does not count as mobile: the plan does, so they stay. Other 11-digit numbers starting 13 to 19 are no
 * mobile numbers: 140, 1411-1419, 142, 143, 1441-1449 (13-digit IoT and
 * unallocated), 154, 160, 161, 163, 164, 168, 169 (unallocated), 17406-17499
 * (17406-17412 the state's emergency communications, the rest unallocated),
 * 179 (IP-dial prefixes 179xx), 194 (unallocated).
 */
final class MobileRanges {
    /** Prefixes of the allocated ranges. */
    static final String[] PREFIXES = {
        "13",                                       // 130-139; 1349 satellite (中国电信卫星)
        "1410", "1440", "145", "146", "147", "148", "149",  // IoT (1410, 1440, 146, 148), data cards (145, 147, 149)
        "150", "151", "152", "153", "155", "156", "157", "158", "159",
        "162", "165", "166", "167",                 // 162, 165, 167 virtual operators
        "170", "171", "172", "173", "17400", "17401", "17402", "17403", "17404", "17405",  // 1740[0-5] 天通 satellite
        "175", "176", "177", "178",
        "18",
        "190", "191", "192", "193", "195", "196", "197", "198", "199",
    };

    /** For each three-digit start 130..199: 0 none, 1 all, 2 part of it (141, 144, 174). */
    private static final byte[] BY_THREE = new byte[70];

    static {
        for (String p : PREFIXES) {
            if (p.length() == 2) {
                for (int i = 0; i < 10; i++) BY_THREE[(p.charAt(1) - '3') * 10 + i] = 1;
            } else {
                int i = (p.charAt(1) - '3') * 10 + (p.charAt(2) - '0');
                BY_THREE[i] = p.length() == 3 ? 1 : (byte) 2;
            }
        }
    }

    private MobileRanges() {}

    /** 11 ASCII digits in an allocated range. */
    static boolean isMobile(String d) {
        if (d.length() != 11 || d.charAt(0) != '1') return false;
        for (int i = 1; i < 11; i++) {
            char c = d.charAt(i);
            if (c < '0' || c > '9') return false;
        }
        return allocated(d);
    }

    /** Digits that begin an allocated range or lie in one (at most 11). */
    static boolean canStart(CharSequence d) {
        if (d.length() == 0) return true;
        for (String p : PREFIXES) {
            int n = Math.min(p.length(), d.length());
            boolean same = true;
            for (int i = 0; i < n && same; i++) same = p.charAt(i) == d.charAt(i);
            if (same) return true;
        }
        return false;
    }

    private static boolean allocated(CharSequence d) {
        char second = d.charAt(1);
        if (second < '3' || second > '9') return false;
        switch (BY_THREE[(second - '3') * 10 + (d.charAt(2) - '0')]) {
            case 1:
                return true;
            case 2:
                for (String p : PREFIXES) {
                    if (p.length() > 3 && p.contentEquals(d.subSequence(0, p.length()))) return true;
                }
                return false;
            default:
                return false;
        }
    }
}
