package com.corvane.contact.kit;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.corvane.contact.util.phonenuminfo.Location;
import com.corvane.contact.util.phonenuminfo.Location.Kind;
import com.corvane.contact.util.phonenuminfo.NumberLocator;
import java.util.ArrayList;
import java.util.EnumSet;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Set;
import java.util.function.Predicate;
import java.util.regex.Pattern;
import org.junit.jupiter.api.Test;

/**
 * The service table of the default bundle against libphonenumber 8.13.51's
 * short-number metadata for CN, on the table tools/import/check-services.sh
 * made with it (libphonenumber-services.tsv): every number of the table is a
 * named SERVICE number, written forms with a country code match as
 * libphonenumber matches them, and where its metadata does not know a
 * number of the table, the number is of a class listed here with the
 * reason; each class must still occur, so the list stays true.
 */
class ServiceNumbersTest extends RegisteredData {
    /** Numbers of the table that libphonenumber takes for no valid short number in CN, and why the kit keeps them. */
    enum UnknownToLibphonenumber {
        PUBLIC_HOTLINE("12xxx outside 121xx: the public-service numbers of the numbering plan (12306, 12315, 12345),"
                + " of which the metadata knows only 121xx and 12395", n -> Pattern.matches("12[02-9]\\d\\d", n)),
        POST("111xx: the postal service's numbers (11183, 11185)", n -> Pattern.matches("111\\d\\d", n)),
        DIRECTORY("116114 and 118114: the carriers' directory services", n -> n.equals("116114") || n.equals("118114"));

        final String reason;
        final Predicate<String> applies;

        UnknownToLibphonenumber(String reason, Predicate<String> applies) {
            this.reason = reason;
            this.applies = applies;
        }
    }

    @Test
    void everyNumberOfTheTableIsANamedServiceNumberWhereverLibphonenumberStands() {
        List<String> wrong = new ArrayList<>();
        Set<UnknownToLibphonenumber> seen = EnumSet.noneOf(UnknownToLibphonenumber.class);
        Set<String> emergency = new LinkedHashSet<>();
        int numbers = 0;
        for (String[] row : DefaultData.cases("libphonenumber-services.tsv", 5)) {
            if (row[0].equals("emergency")) emergency.add(row[1]);
            if (!row[0].equals("short")) continue;
            numbers++;
            String n = row[1];
            Location l = NumberLocator.locate(n);
            if (l.kind() != Kind.SERVICE || !l.number().equals(n) || l.place().isEmpty() || !l.e164().isEmpty()
                    || !l.formatted().equals(n)) {
                wrong.add(n + ": " + l);
            }
            if (row[2].equals("false")) {
                UnknownToLibphonenumber why = null;
                for (UnknownToLibphonenumber u : UnknownToLibphonenumber.values()) {
                    if (u.applies.test(n)) why = u;
                }
                if (why == null) wrong.add(n + ": no valid short number to libphonenumber, and of no listed class");
                else seen.add(why);
            }
        }
        assertTrue(numbers > 70, numbers + " numbers");
        assertEquals(EnumSet.allOf(UnknownToLibphonenumber.class), seen, "every listed class still occurs");
        // Every emergency number libphonenumber knows is named; the table also has 122, which it takes for
        // a toll-free number only.
        for (String n : emergency) {
            if (NumberLocator.locate(n).place().isEmpty()) wrong.add("emergency " + n + " without a name");
        }
        assertEquals(Set.of("110", "119", "120"), emergency);
        assertEquals("", String.join("\n", wrong));
    }

    /**
     * +86, 0086, "+86 (0)", 86 without + and +852 before each number of the
     * table: the kit's sameNumber is libphonenumber's exact or NSN match (both
     * read with region CN), both ways, and matching forms have one matchKey.
     */
    @Test
    void writtenFormsWithACountryCodeMatchAsLibphonenumberMatchesThem() {
        List<String> wrong = new ArrayList<>();
        Set<String> types = new LinkedHashSet<>();
        for (String[] row : DefaultData.cases("libphonenumber-services.tsv", 5)) {
            if (!row[0].equals("match")) continue;
            String form = row[1];
            String n = row[2];
            types.add(row[3]);
            boolean want = row[3].equals("EXACT_MATCH") || row[3].equals("NSN_MATCH");
            if (NumberLocator.sameNumber(form, n) != want || NumberLocator.sameNumber(n, form) != want) {
                wrong.add(form + " / " + n + ": libphonenumber " + row[3]);
            }
            if (want && !NumberLocator.matchKey(form).equals(NumberLocator.matchKey(n))) {
                wrong.add(form + " / " + n + ": keys " + NumberLocator.matchKey(form) + ", " + NumberLocator.matchKey(n));
            }
        }
        assertEquals("", String.join("\n", wrong));
        // The table holds both verdicts, and the near miss in between: "+86 (0)95588" is only a short match.
        assertEquals(Set.of("EXACT_MATCH", "SHORT_NSN_MATCH", "NO_MATCH"), types);
    }
}
