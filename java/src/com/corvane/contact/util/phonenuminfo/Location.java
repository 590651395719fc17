package com.corvane.contact.util.phonenuminfo;

/**
 * What {@link NumberLocator#locate} found out about a telephone number: its
 * kind, the number in its normalised form and, where the data knows them,
 * the area code, the operator and the place. Immutable; texts are never null.
 */
public final class Location {
    /** The kinds of number a Chinese dialler tells apart. */
    public enum Kind {
        /** An 11-digit mobile number (13800138000). */
        MOBILE,
        /** A fixed-line number with its area code (075512345678), a bare area code (0755), or a local number without one. */
        FIXED_LINE,
        /** An emergency number, a carrier's or company's short code, a 400/800 number. */
        SERVICE,
        /** A number under another country code (+85223456789). */
        INTERNATIONAL,
        /** Anything else: too short or long, letters, an unknown prefix. */
        UNKNOWN
    }

    private final Kind kind;
    private final String number;
    private final String areaCode;
    private final String operator;
    private final String place;

    Location(Kind kind, String number, String areaCode, String operator, String place) {
        this.kind = kind;
        this.number = nonNull(number);
        this.areaCode = nonNull(areaCode);
        this.operator = nonNull(operator);
        this.place = nonNull(place);
    }

    private static String nonNull(String s) {
        return s == null ? "" : s;
    }

    public Kind kind() {
        return kind;
    }

    /**
     * The normalised number: national digits (13800138000, 075512345678, 95588)
     * without separators, country code, trunk or IP-dial prefix; for
     * {@link Kind#INTERNATIONAL} "+" and the digits. For {@link Kind#UNKNOWN}
     * the digits as typed, or "" when the text is not a number at all.
     */
    public String number() {
        return number;
    }

    /** The area code of a fixed-line number with one ("010", "0755"), else "". */
    public String areaCode() {
        return areaCode;
    }

    /** The card type of a mobile number ("中国移动"), "" when unknown or not mobile. */
    public String operator() {
        return operator;
    }

    /** The city of a mobile number or the area of a fixed-line one, "" when unknown. */
    public String place() {
        return place;
    }

    @Override
    public boolean equals(Object o) {
        if (this == o) return true;
        if (!(o instanceof Location)) return false;
        Location l = (Location) o;
        return kind == l.kind && number.equals(l.number) && areaCode.equals(l.areaCode)
                && operator.equals(l.operator) && place.equals(l.place);
    }

    @Override
    public int hashCode() {
        int h = kind.hashCode();
        h = 31 * h + number.hashCode();
        h = 31 * h + areaCode.hashCode();
        h = 31 * h + operator.hashCode();
        return 31 * h + place.hashCode();
    }

    /** For logs and tests: {@code MOBILE 13800138000 operator=中国移动 place=北京市}, empty parts left out. */
    @Override
    public String toString() {
        StringBuilder b = new StringBuilder(kind.name());
        if (!number.isEmpty()) b.append(' ').append(number);
        if (!areaCode.isEmpty()) b.append(" area=").append(areaCode);
        if (!operator.isEmpty()) b.append(" operator=").append(operator);
        if (!place.isEmpty()) b.append(" place=").append(place);
        return b.toString();
    }
}
