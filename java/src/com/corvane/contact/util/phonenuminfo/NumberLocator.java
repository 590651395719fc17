package com.corvane.contact.util.phonenuminfo;

import com.corvane.contact.util.internal.Hold;
import com.corvane.contact.util.internal.Registration;
import com.corvane.contact.util.internal.Registry;
import com.corvane.contact.util.internal.Services;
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
 *       bundle's region table. A trunk prefix written after it ("+44 (0)20
 *       7946 0018") is dropped as libphonenumber drops it, by the bundle's
 *       format table (Italy's leading 0 is a digit of the number); a country
 *       code alone ("+1") is {@code UNKNOWN}.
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
 *       7 to 17 more digits (10 to 20 in all); every number of the
 *       bundle's service table (11185, 116114, 118114), whose name is then
 *       the number's {@link Location#place()}. After "+86" or "0086" a service
 *       number is the same number ("+86 95588" is 95588), as libphonenumber
 *       reads it, where no fixed-line number fits.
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
 * {@link com.corvane.contact.util.ContactData}, and throws {@code IllegalStateException} when nothing
 * is registered. A bundle without a region table gives international numbers
 * no region, no name and no space after the country code; one without a
 * service table (an older tool's) gives service numbers no name, and the
 * numbers only that table makes service numbers are {@code UNKNOWN}; one
 * without a format table (an older tool's) shows international numbers as
 * "+", the country code, a space and the national number, keeps a trunk
 * prefix after the country code as a digit, and takes any local length of 7
 * or 8 digits behind an area code (with it, a length the area does not use
 * gives no E.164 form: Beijing's numbers have 8 digits).
 */
public final class NumberLocator {
    private NumberLocator() {}

    /**
     * Where a number belongs. Any text gives a location; null and "" are
     * {@code UNKNOWN}.
     *
     * @param number the number as it arrived
     * @return its location
     * @throws IllegalStateException when no data is registered (see
     *     {@link com.corvane.contact.util.ContactData})
     */
    public static Location locate(String number) {
        try (Hold data = Registry.hold(false)) {
            Registration d = data.data();
            return withPlace(NumberForms.read(number, d.regions(), d.services(), d.formats()), d.services());
        }
    }

    /**
     * True when both texts are one number, in any of the forms {@link #locate}
     * reads: country code, trunk 0, IP prefix, separators, {@code tel:}; an
     * extension is ignored. A local number matches the same local number with
     * its area code. Symmetric; false when either is {@code UNKNOWN}.
     *
     * @param a one number as it arrived
     * @param b the other
     * @return whether they are one number
     * @throws IllegalStateException when no data is registered
     */
    public static boolean sameNumber(String a, String b) {
        try (Hold data = Registry.hold(false)) {
            Registration d = data.data();
            return NumberMatch.same(NumberForms.read(a, d.regions(), d.services(), d.formats()),
                    NumberForms.read(b, d.regions(), d.services(), d.formats()));
        }
    }

    /**
     * The key to index contacts' numbers by, so that an incoming number is
     * compared only with those that may be it: texts for which
     * {@link #sameNumber} is true have equal keys (unequal keys never match).
     * <pre>
     * Map&lt;String, List&lt;Contact&gt;&gt; byKey = ...;  // NumberLocator.matchKey(c.number) once per number
     * List&lt;Contact&gt; candidates = byKey.get(NumberLocator.matchKey(incoming));
     * for (Contact c : candidates != null ? candidates : Collections.&lt;Contact&gt;emptyList())
     *     if (NumberLocator.sameNumber(incoming, c.number)) ...
     * </pre>
     *
     * @param number the number as it arrived
     * @return its key; "" for {@code UNKNOWN}, which matches nothing
     * @throws IllegalStateException when no data is registered
     */
    public static String matchKey(String number) {
        try (Hold data = Registry.hold(false)) {
            Registration d = data.data();
            return NumberMatch.key(NumberForms.read(number, d.regions(), d.services(), d.formats()));
        }
    }

    /**
     * The display form of a number being typed: separators dropped and the
     * digits regrouped as {@link Location#formatted()} will show the whole
     * number ("1380013" gives "138 0013", "0106552" gives "010 6552").
     * Where the grouping is still open (a local number of seven digits may
     * get an eighth) it follows libphonenumber's as-you-type formatter for
     * region CN; digits of no known form stay as typed. A number typed with
     * "+" or "00" shows its country code and a space once the code is whole,
     * then the national number as that formatter groups it, by the bundle's
     * format table ("+44 20 7946 0018", "00 1 650-253-0000", "00 86 138 0013
     * 8000"; digits no format of the code takes, a trunk 0 after it say, all
     * as typed: "+4402079"). Chinese numbers keep the national form's
     * grouping (a four-digit area code shown whole: "+86 755").
     *
     * @param typed what was typed so far
     * @return its display form; "" for null
     * @throws IllegalStateException when no data is registered
     */
    public static String formatAsYouType(String typed) {
        try (Hold data = Registry.hold(false)) {
            return AsYouType.format(typed, data.data().regions(), data.data().formats());
        }
    }


    /**
     * The number with what the data says of it: a mobile number's operator
     * and city, a fixed-line number's area, a service number's name. Reading
     * a text asks the natives nothing, so that matching numbers never does.
     */
    private static Location withPlace(Location l, Services services) {
        if (l.kind() == Kind.SERVICE) {
            String name = services != null ? services.name(l.number()) : null;
            return name != null ? l.withPlace("", name) : l;
        }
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
}
