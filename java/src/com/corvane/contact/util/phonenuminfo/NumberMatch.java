package com.corvane.contact.util.phonenuminfo;

import com.corvane.contact.util.phonenuminfo.Location.Kind;

/** Whether two read numbers are one, and the key that indexes them so. */
final class NumberMatch {
    private NumberMatch() {}

    /** The local number of a fixed-line number, else the number; "" for UNKNOWN. */
    static String key(Location l) {
        if (l.kind() == Kind.UNKNOWN) return "";
        if (l.kind() == Kind.FIXED_LINE && !l.areaCode().isEmpty() && l.areaCode().length() < l.number().length()) {
            return l.number().substring(l.areaCode().length());
        }
        return l.number();
    }

    static boolean same(Location a, Location b) {
        if (a.kind() == Kind.UNKNOWN || b.kind() != a.kind()) return false;
        if (a.number().equals(b.number())) return true;
        // A local number without area code is the same local number under any area code.
        if (a.kind() != Kind.FIXED_LINE || a.areaCode().isEmpty() == b.areaCode().isEmpty()) return false;
        Location full = a.areaCode().isEmpty() ? b : a;
        return full.areaCode().length() < full.number().length() && key(a).equals(key(b));
    }
}
