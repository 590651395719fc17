package com.corvane.contact.util.phonenuminfo;

/**
 * What {@link NumberLocator#locate} found out about a telephone number: its
 * kind, the number in its normalised form, its E.164 and display forms, its
 * region, an extension it was written with and, where the data knows them,
 * the area code, the operator and the place. Immutable; texts are never null.
 */
public final class Location {
    /** The kinds of number a Chinese dialler tells apart. */
    public enum Kind {
        /** An 11-digit mobile number (13800138000). */
        MOBILE,
        /** A fixed-line number with its area code (075512345678), a bare area code (0755), or a local number without one. */
        FIXED_LINE,
        /** An emergency number, a carrier's or company's short code, a 400/800 number, any number of the data's service table. */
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
    private final String regionCode;
    private final String extension;
    /** Digits of the country code of an INTERNATIONAL number (0 when the code is unknown). */
    private final int countryCodeLength;
    /** An international number's display form from the format table; null: grouped by the kit's own rules. */
    private final String display;
    /** A fixed-line number whose local part has a length its area does not use. */
    private final boolean impossibleLength;

    Location(Kind kind, String number, String areaCode, String operator, String place) {
        this(kind, number, areaCode, operator, place, kind == Kind.UNKNOWN || kind == Kind.INTERNATIONAL ? "" : "CN", "", 0);
    }

    Location(Kind kind, String number, String areaCode, String operator, String place, String regionCode,
            String extension, int countryCodeLength) {
        this(kind, number, areaCode, operator, place, regionCode, extension, countryCodeLength, null, false);
    }

    private Location(Kind kind, String number, String areaCode, String operator, String place, String regionCode,
            String extension, int countryCodeLength, String display, boolean impossibleLength) {
        this.kind = kind;
        this.number = nonNull(number);
        this.areaCode = nonNull(areaCode);
        this.operator = nonNull(operator);
        this.place = nonNull(place);
        this.regionCode = nonNull(regionCode);
        this.extension = nonNull(extension);
        this.countryCodeLength = countryCodeLength;
        this.display = display;
        this.impossibleLength = impossibleLength;
    }

    /** The same number with the operator and place the data gives it. */
    Location withPlace(String newOperator, String newPlace) {
        return new Location(kind, number, areaCode, newOperator, newPlace, regionCode, extension, countryCodeLength,
                display, impossibleLength);
    }

    /** The same number with the extension it was written with. */
    Location withExtension(String ext) {
        if (ext.isEmpty() || kind == Kind.UNKNOWN) return this;
        return new Location(kind, number, areaCode, operator, place, regionCode, ext, countryCodeLength, display,
                impossibleLength);
    }

    /** The same international number with the display form the format table gives it. */
    Location withDisplay(String newDisplay) {
        return new Location(kind, number, areaCode, operator, place, regionCode, extension, countryCodeLength,
                newDisplay, impossibleLength);
    }

    /** The same fixed-line number, known to have a local length its area does not use. */
    Location withImpossibleLength() {
        return new Location(kind, number, areaCode, operator, place, regionCode, extension, countryCodeLength, display,
                true);
    }

    private static String nonNull(String s) {
        return s == null ? "" : s;
    }

    /**
     * What kind of number it is.
     *
     * @return the kind
     */
    public Kind kind() {
        return kind;
    }

    /**
     * The normalised number: national digits (13800138000, 075512345678, 95588)
     * without separators, country code, trunk or IP-dial prefix; for
     * {@link Kind#INTERNATIONAL} "+" and the digits. For {@link Kind#UNKNOWN}
     * the digits as typed, or "" when the text is not a number at all.
     *
     * @return the normalised number
     */
    public String number() {
        return number;
    }

    /**
     * The area code.
     *
     * @return the area code of a fixed-line number with one ("010", "0755"), else ""
     */
    public String areaCode() {
        return areaCode;
    }

    /**
     * The card type of a mobile number.
     *
     * @return the card type ("中国移动"), "" when unknown or not mobile
     */
    public String operator() {
        return operator;
    }

    /**
     * The city of a mobile number or the area of a fixed-line one; the name
     * of a service number the data's service table holds (95588 中国工商银行,
     * 110 报警); for {@link Kind#INTERNATIONAL} the region's name as a
     * caller-ID line shows it (中国香港, 美国).
     *
     * @return the place, "" when unknown
     */
    public String place() {
        return place;
    }

    /**
     * The number as E.164 stores it: "+8613800138000", "+861065529988",
     * "+85223456789". "" where the number has none: a short service or SMS
     * sender number, a bare area code, a local number without area code, a
     * fixed-line number whose local part has a length its area does not use
     * (Beijing's have 8 digits: 0101234567 has none), {@link Kind#UNKNOWN}.
     *
     * @return the E.164 form, or ""
     */
    public String e164() {
        switch (kind) {
            case MOBILE:
                return "+86" + number;
            case FIXED_LINE:
                return areaCode.isEmpty() || areaCode.length() == number.length() || impossibleLength
                        ? "" : "+86" + number.substring(1);
            case SERVICE:
                return NumberForms.isTollFree(number) ? "+86" + number : "";
            case INTERNATIONAL:
                return number;
            default:
                return "";
        }
    }

    /**
     * The display form. Chinese numbers in the national form people read
     * ("138 0013 8000", "010 6552 9988", "0951 612 3456", "400 812 3123"),
     * short service numbers as they are ("95588"); a fixed-line number of a
     * local length its area does not use as it is. An international number
     * as libphonenumber's international format writes it ("+1 650-253-0000",
     * "+44 20 7946 0018"), by the bundle's format table; where no format of
     * its country code takes it, or the bundle has no format table (an older
     * tool's), "+", the country code, a space and the national number
     * ("+852 23456789"). {@link Kind#UNKNOWN}: {@link #number()} as it is.
     *
     * @return the display form
     */
    public String formatted() {
        switch (kind) {
            case MOBILE:
                return NumberFormat.group(number, 3, 4);
            case FIXED_LINE:
                if (areaCode.length() == number.length() || impossibleLength) return number;
                return NumberFormat.groupFixedLine(number, areaCode.length());
            case SERVICE:
                return NumberForms.isTollFree(number) ? NumberFormat.group(number, 3, 3) : number;
            case INTERNATIONAL:
                if (display != null) return display;
                if (countryCodeLength == 0 || countryCodeLength + 1 >= number.length()) return number;
                return number.substring(0, countryCodeLength + 1) + ' ' + number.substring(countryCodeLength + 1);
            default:
                return number;
        }
    }

    /**
     * The region as ISO 3166-1 alpha-2: "CN" for Chinese numbers, "HK", "US",
     * "GB"... for international ones.
     *
     * @return the region code, "" when unknown
     */
    public String regionCode() {
        return regionCode;
    }

    /**
     * The extension's digits, as written after "ext", "x", "转", ";ext=" or a
     * pause (",").
     *
     * @return the extension ("123"), "" when none
     */
    public String extension() {
        return extension;
    }

    @Override
    public boolean equals(Object o) {
        if (this == o) return true;
        if (!(o instanceof Location)) return false;
        Location l = (Location) o;
        return kind == l.kind && number.equals(l.number) && areaCode.equals(l.areaCode)
                && operator.equals(l.operator) && place.equals(l.place) && regionCode.equals(l.regionCode)
                && extension.equals(l.extension);
    }

    @Override
    public int hashCode() {
        int h = kind.hashCode();
        h = 31 * h + number.hashCode();
        h = 31 * h + areaCode.hashCode();
        h = 31 * h + operator.hashCode();
        h = 31 * h + place.hashCode();
        return 31 * h + extension.hashCode();
    }

    /**
     * For logs and tests: {@code MOBILE 13800138000 operator=中国移动 place=北京市}, empty parts
     * left out; an international number's region and an extension follow.
     */
    @Override
    public String toString() {
        StringBuilder b = new StringBuilder(kind.name());
        if (!number.isEmpty()) b.append(' ').append(number);
        if (!areaCode.isEmpty()) b.append(" area=").append(areaCode);
        if (!operator.isEmpty()) b.append(" operator=").append(operator);
        if (!place.isEmpty()) b.append(" place=").append(place);
        if (kind == Kind.INTERNATIONAL && !regionCode.isEmpty()) b.append(" region=").append(regionCode);
        if (!extension.isEmpty()) b.append(" ext=").append(extension);
        return b.toString();
    }
}
