package com.corvane.contact.util.phonenuminfo;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.Test;

/**
 * The mobile ranges as the kit reads a number, against the shared table
 * that the data tool's lookup test reads too (tables/mobile-ranges.tsv):
 * each prefix, then zeros to 11 digits, is a mobile number or not.
 */
class MobileRangesTest {
    @Test
    void everyPrefixOfTheSharedTable() throws IOException {
        List<String> wrong = new ArrayList<>();
        List<String> prefixes = new ArrayList<>();
        try (InputStream in = getClass().getClassLoader().getResourceAsStream("tables/mobile-ranges.tsv")) {
            if (in == null) throw new IllegalStateException("no test resource tables/mobile-ranges.tsv");
            BufferedReader r = new BufferedReader(new InputStreamReader(in, StandardCharsets.UTF_8));
            for (String line; (line = r.readLine()) != null; ) {
                if (line.isEmpty() || line.startsWith("#")) continue;
                String[] f = line.split("\t");
                StringBuilder number = new StringBuilder(f[0]);
                while (number.length() < 11) number.append('0');
                String d = number.toString();
                boolean mobile = f[1].equals("mobile");
                // As NumberLocator reads the number, with or without its trunk 0 and +86.
                for (String form : new String[] {d, "0" + d, "+86 " + d}) {
                    boolean read = NumberForms.read(form, null, null, null).kind() == Location.Kind.MOBILE;
                    if (read != mobile) wrong.add(form + " read as " + (read ? "mobile" : "no mobile") + ", table: " + f[1]);
                }
                if (MobileRanges.isMobile(d) != mobile) wrong.add(d + ": isMobile " + !mobile);
                prefixes.add(f[0]);
            }
        }
        List<String> every = new ArrayList<>();
        for (int p = 130; p <= 199; p++) every.add(Integer.toString(p));
        for (int p = 1400; p <= 1499; p++) every.add(Integer.toString(p));
        for (int p = 17400; p <= 17409; p++) every.add(Integer.toString(p));
        every.sort(null);
        prefixes.sort(null);
        assertEquals(every, prefixes, "the table covers 130..199, 1400..1499 and 17400..17409");
        assertEquals(List.of(), wrong);
    }
}
