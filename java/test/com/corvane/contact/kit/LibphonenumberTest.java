package com.corvane.contact.kit;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.corvane.contact.util.phonenuminfo.Location;
import com.corvane.contact.util.phonenuminfo.Location.Kind;
import com.corvane.contact.util.phonenuminfo.NumberLocator;
import java.util.ArrayList;
import java.util.EnumSet;
import java.util.List;
import java.util.Set;
import java.util.function.BiPredicate;
import java.util.regex.Pattern;
import org.junit.jupiter.api.Test;

/**
 * The kit against libphonenumber 8.13.51 (Debian's libphonenumber8-java),
 * on the tables tools/import/oracle-tables.sh made with it: valid numbers
 * with their E.164 form, national format and region, and the as-you-type
 * formatter's output after each digit of numbers typed in national form.
 * Every answer agrees but for the deliberate differences listed here, each
 * with its reason; each of them must still occur, so the list stays true.
 */
class LibphonenumberTest extends RegisteredData {
    /** Where the kit's display of a number being typed differs from the formatter's, and why. */
    enum TypingDifference {
        MOBILE_EIGHTH_DIGIT("a mobile number at its eighth digit stays 3-4-1: a local number never starts with 1,"
                + " so the grouping is not open; the formatter shows 4-4 as for a local number",
                (typed, lpn) -> typed.length() == 8 && Pattern.matches("1[3-9]\\d+", typed) && !typed.startsWith("179")),
        FOUR_DIGIT_AREA_CODE("0 and 3 to 9 begin a four-digit area code, shown whole at its fourth digit (0901);"
                + " the formatter splits it 3+1 until the fifth",
                (typed, lpn) -> typed.length() == 4 && Pattern.matches("0[3-9]\\d\\d", typed)),
        IP_PREFIX_179("179 is no mobile range (the IP-dial prefixes 179xx): its digits stay as typed",
                (typed, lpn) -> typed.startsWith("179")),
        SMS_SENDER("106 numbers are SMS senders, shown as they are; the formatter reads 10 as Beijing's area code"
                + " without its trunk 0",
                (typed, lpn) -> typed.startsWith("106") && typed.length() >= 7);

        final String reason;
        final BiPredicate<String, String> applies;

        TypingDifference(String reason, BiPredicate<String, String> applies) {
            this.reason = reason;
            this.applies = applies;
        }
    }

    @Test
    void validNumbersHaveLibphonenumbersE164FormNationalFormatAndRegionAndMatchIt() {
        List<String> wrong = new ArrayList<>();
        int chinese = 0;
        int international = 0;
        for (String[] row : DefaultData.cases("libphonenumber-numbers.tsv", 5)) {
            Location l = NumberLocator.locate(row[0]);
            String e164 = row[1];
            String national = row[2];
            String region = row[3];
            String type = row[4];
            List<String> bad = new ArrayList<>();
            if (!l.e164().equals(e164)) bad.add("e164 " + l.e164());
            if (!l.regionCode().equals(region)) bad.add("region " + l.regionCode());
            if (region.equals("CN")) {
                chinese++;
                if (!l.formatted().equals(national)) bad.add("formatted \"" + l.formatted() + "\"");
                Kind want = type.equals("MOBILE") ? Kind.MOBILE : type.equals("FIXED_LINE") ? Kind.FIXED_LINE : Kind.SERVICE;
                if (l.kind() != want) bad.add("kind " + l.kind());
            } else {
                international++;
                // The display form itself is held to libphonenumber's by libphonenumber-international.tsv.
                if (!l.formatted().replaceAll("[ ./-]", "").equals(e164)) bad.add("formatted \"" + l.formatted() + "\"");
                if (l.kind() != Kind.INTERNATIONAL || l.place().isEmpty()) bad.add(l.toString());
            }
            // The number as written and its E.164 form are one number, under one index key.
            if (!NumberLocator.sameNumber(row[0], e164) || !NumberLocator.matchKey(row[0]).equals(NumberLocator.matchKey(e164))) {
                bad.add("not the same number as " + e164);
            }
            if (!bad.isEmpty()) wrong.add(String.join("\t", row) + " => " + bad);
        }
        assertTrue(chinese > 3000 && international > 400, chinese + " Chinese and " + international + " other numbers");
        assertEquals(List.of(), wrong);
    }

    /**
     * Every region's example numbers as +CC and 00CC, the same with the trunk
     * prefix in brackets, and local lengths behind every area code: no
     * difference is kept (the trunk prefix is only stripped as such: a
     * region's wider parsing rules, carrier codes and the like, are not
     * taken, and none of these rows needs them).
     */
    @Test
    void everyRegionsDisplayFormTrunkPrefixAndAreaLengthAsLibphonenumberHasThem() {
        List<String> wrong = new ArrayList<>();
        int rows = 0;
        for (String[] row : DefaultData.cases("libphonenumber-international.tsv", 4)) {
            String kind = row[0];
            String input = row[1];
            String e164 = row[2].equals("-") ? "" : row[2];
            if (kind.equals("typing")) continue;
            rows++;
            Location l = NumberLocator.locate(input);
            List<String> bad = new ArrayList<>();
            if (!l.e164().equals(e164)) bad.add("e164 \"" + l.e164() + "\"");
            if (kind.equals("length")) {
                // The kind stays, so that a caller ID still names the area.
                if (l.kind() != Kind.FIXED_LINE) bad.add(l.toString());
                if (e164.isEmpty() && !l.formatted().equals(l.number())) bad.add("formatted \"" + l.formatted() + "\"");
            } else {
                if (!l.formatted().equals(row[3])) bad.add("formatted \"" + l.formatted() + "\"");
                if (!e164.isEmpty() && (!NumberLocator.sameNumber(input, e164)
                        || !NumberLocator.matchKey(input).equals(NumberLocator.matchKey(e164)))) {
                    bad.add("not the same number as " + e164);
                }
            }
            if (!bad.isEmpty()) wrong.add(String.join("\t", row) + " => " + bad);
        }
        assertTrue(rows > 2000, rows + " rows");
        assertEquals(List.of(), wrong);
    }

    /**
     * Numbers typed with + or 00, every region's and China's: the formatter's
     * output after each digit, but for one difference kept: after +86 or 0086
     * a four-digit area code (its trunk 0 not typed) is shown whole at its
     * last digit ("+86 755"), as the national form shows 0755; the formatter
     * splits it 2+1 ("+86 75 5") until the next digit.
     */
    @Test
    void typingWithPlusOrZeroZeroDisplaysWhatTheFormatterShows() {
        Pattern areaCodeWhole = Pattern.compile("(\\+|00)86[3-9]\\d\\d");
        List<String> unexplained = new ArrayList<>();
        int prefixes = 0;
        int areaCodes = 0;
        for (String[] row : DefaultData.cases("libphonenumber-international.tsv", 4)) {
            if (!row[0].equals("typing")) continue;
            String[] outputs = row[3].split("\\|", -1);
            assertEquals(row[1].length(), outputs.length, row[1]);
            for (int n = 1; n <= row[1].length(); n++) {
                String typed = row[1].substring(0, n);
                String kit = NumberLocator.formatAsYouType(typed);
                prefixes++;
                if (kit.equals(outputs[n - 1])) continue;
                if (areaCodeWhole.matcher(typed).matches()) {
                    areaCodes++;
                    continue;
                }
                unexplained.add(typed + ": libphonenumber \"" + outputs[n - 1] + "\", kit \"" + kit + "\"");
            }
        }
        assertTrue(prefixes > 3000, prefixes + " prefixes");
        assertEquals(List.of(), unexplained);
        assertTrue(areaCodes > 0, "the area code difference no longer occurs");
    }

    @Test
    void typingDisplaysWhatTheAsYouTypeFormatterShowsButTheListedDifferences() {
        List<String> unexplained = new ArrayList<>();
        Set<TypingDifference> seen = EnumSet.noneOf(TypingDifference.class);
        int prefixes = 0;
        for (String[] row : DefaultData.cases("libphonenumber-typing.tsv", 2)) {
            String[] outputs = row[1].split("\\|", -1);
            assertEquals(row[0].length(), outputs.length, row[0]);
            for (int n = 1; n <= row[0].length(); n++) {
                String typed = row[0].substring(0, n);
                String lpn = outputs[n - 1];
                String kit = NumberLocator.formatAsYouType(typed);
                prefixes++;
                if (kit.equals(lpn)) continue;
                TypingDifference why = null;
                for (TypingDifference d : TypingDifference.values()) {
                    if (d.applies.test(typed, lpn)) why = d;
                }
                if (why == null) {
                    unexplained.add(typed + ": libphonenumber \"" + lpn + "\", kit \"" + kit + "\"");
                } else {
                    seen.add(why);
                }
            }
        }
        assertTrue(prefixes > 3000, prefixes + " prefixes");
        assertEquals(List.of(), unexplained);
        assertEquals(EnumSet.allOf(TypingDifference.class), seen, "a listed difference that no longer occurs");
    }
}
