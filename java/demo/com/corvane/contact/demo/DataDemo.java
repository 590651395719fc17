package com.corvane.contact.demo;

import com.corvane.contact.util.ContactData;
import com.corvane.contact.util.phonenuminfo.Dialmark;
import com.corvane.contact.util.phonenuminfo.Location;
import com.corvane.contact.util.phonenuminfo.NumberLocator;
import com.corvane.contact.util.pinyinlib.Glyphtone;
import com.corvane.contact.util.pinyinlib.PinyinNames;
import java.io.File;
import java.io.FileDescriptor;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStreamReader;
import java.io.PrintStream;
import java.io.Reader;
import java.nio.ByteBuffer;
import java.nio.charset.CharacterCodingException;
import java.nio.charset.Charset;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * The main job's demo: registers a contactdata bundle with both libraries
 * through the kit, exactly as an app registers its asset
 * ({@link ContactData#register} with a FileDescriptor and the asset's start
 * offset inside the file), then prints what each lookup returns: the native
 * calls in the notation of {@code contactdata lookup} and
 * {@code contactdata pinyin}, and the kit's answer on a line of its own.
 *
 * <pre>
 * java -Djava.library.path=build -cp CLASSES com.corvane.contact.demo.DataDemo
 *     --bundle build/data/contactdata.bin [--manifest M] [--start N --length N] [--] QUERY...
 * </pre>
 *
 * A QUERY that {@link NumberLocator} reads as a number (digits, separators,
 * a leading +) is located; a bare one, an 11-digit mobile number or an area
 * code such as 010, is also looked up with the native call the kit makes.
 * U+XXXX (or u+xxxx) is one character code; any other text is looked up
 * character by character, a Hangul syllable with {@code GetHanyul}, and then
 * as a name by {@link PinyinNames}. {@code --start} and {@code --length} say
 * where the bundle lies inside a larger file, as an asset lies inside an APK.
 *
 * <p>A query that arrives damaged (U+FFFD, as the JVM makes of bytes that are
 * not text in the locale's character set) is an error, exit status 2, as is a
 * malformed U+XXXX: a wrong answer never passes for a right one.
 */
public final class DataDemo {
    private DataDemo() {}

    static boolean isDigits(String s) {
        if (s.isEmpty()) return false;
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c < '0' || c > '9') return false;
        }
        return true;
    }

    /** A Java string as the tool prints it: quoted, with \" \\ and \\uXXXX escapes. */
    static String quote(String s) {
        if (s == null) return "null";
        StringBuilder b = new StringBuilder("\"");
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c == '"' || c == '\\') {
                b.append('\\').append(c);
            } else if (c < 0x20 || c == 0x7F) {
                b.append(String.format("\\u%04X", (int) c));
            } else if (Character.isHighSurrogate(c) && i + 1 < s.length()
                    && Character.isLowSurrogate(s.charAt(i + 1))) {
                b.append(c).append(s.charAt(++i));
            } else if (Character.isSurrogate(c)) {
                b.append(String.format("\\u%04X", (int) c));
            } else {
                b.append(c);
            }
        }
        return b.append('"').toString();
    }

    static String quoteAll(String[] values) {
        StringBuilder b = new StringBuilder("[");
        for (int i = 0; i < values.length; i++) {
            if (i > 0) b.append(", ");
            b.append(quote(values[i]));
        }
        return b.append(']').toString();
    }

    /**
     * A number through the kit; a bare one (an 11-digit mobile number, an area
     * code) also through the native call the kit makes, as the tool prints it,
     * and a service number the service table names with its name.
     */
    static void lookupNumber(PrintStream out, String number, Location where) {
        boolean bare = true;
        if (where.kind() == Location.Kind.MOBILE && where.number().equals(number)) {
            int key = Integer.parseInt(number.substring(0, 3));
            out.println("seachMobileNumNative(" + quote(number) + ", " + key + ") = "
                    + quoteAll(Dialmark.seachMobileNumNative(number, key)));
        } else if (where.kind() == Location.Kind.FIXED_LINE && where.areaCode().equals(number)) {
            out.println("seachPhoneNumNative(" + quote(number) + ") = " + quote(Dialmark.seachPhoneNumNative(number)));
        } else if (where.kind() == Location.Kind.SERVICE && where.number().equals(number) && !where.place().isEmpty()) {
            out.println("services(" + quote(number) + ") = " + quote(where.place()));  // the bundle's service table
        } else {
            bare = false;
        }
        if (bare) {
            out.println("Location(" + quote(number) + ") = [e164 " + quote(where.e164()) + ", formatted "
                    + quote(where.formatted()) + ", region " + quote(where.regionCode()) + "]");
        }
        out.println("NumberLocator.locate(" + quote(number) + ") = " + where);
    }

    /** A text through the kit: as a name is shown and indexed. */
    static String lookupName(String text) {
        return "PinyinNames.toPinyin(" + quote(text) + ", TONE_MARK, \" \") = "
                + quote(PinyinNames.toPinyin(text, PinyinNames.Style.TONE_MARK, " "))
                + ", indexLetter " + quote(PinyinNames.indexLetter(text));
    }

    static String shown(int code) {
        return code >= 0x20 && Character.isValidCodePoint(code) && !(code >= 0xD800 && code <= 0xDFFF)
                ? new String(Character.toChars(code)) : "?";
    }

    static boolean isHangulSyllable(int code) {
        return code >= 0xAC00 && code <= 0xD7A3;
    }

    static String lookupCode(int code) {
        if (isHangulSyllable(code)) {
            int initial = Glyphtone.GetHanyul(code);
            return String.format("GetHanyul(0x%04X) %s = 0x%04X %s", code, shown(code), initial, shown(initial));
        }
        return String.format("GetPinyinStr(0x%04X) ", code) + shown(code) + " = " + quoteAll(Glyphtone.GetPinyinStr(code));
    }

    /**
     * The code of a query of the form U+XXXX or u+xxxx (one to six hex digits,
     * at most 10FFFF), -1 for a query of any other form; an
     * IllegalArgumentException when it starts so but is no such code.
     */
    static int parseCode(String q) {
        if (q.length() <= 2 || (q.charAt(0) != 'U' && q.charAt(0) != 'u') || q.charAt(1) != '+') return -1;
        String hex = q.substring(2);
        int code = -1;
        if (hex.length() <= 6 && hex.chars().allMatch(c -> Character.digit(c, 16) >= 0 && c < 0x80)) {
            code = Integer.parseInt(hex, 16);
        }
        if (code < 0 || code > Character.MAX_CODE_POINT) {
            throw new IllegalArgumentException("expected a code such as U+4E2D: " + q);
        }
        return code;
    }

    /** Why the query cannot be looked up as given, or null. */
    static String damage(String q) {
        if (q.indexOf('\uFFFD') < 0) return null;
        return "query \"" + q + "\" arrived damaged: U+FFFD stands for bytes that are not UTF-8 (or not text in the"
                + " locale's " + System.getProperty("sun.jnu.encoding") + "); give such a character as U+XXXX";
    }

    /**
     * The arguments read afresh, as UTF-8, from the bytes the process was
     * started with. The JVM decodes its arguments by the locale's character
     * set, which nothing but the locale sets; outside a UTF-8 locale every
     * non-ASCII character arrives as U+FFFD. Linux keeps the bytes in
     * /proc/self/cmdline, whose last entries are the program's arguments. They
     * are taken only when the JVM's decoding of each is the argument it gave,
     * and only entries that are valid UTF-8; all else stays as given.
     */
    static String[] utf8Arguments(String[] args) {
        Charset platform;
        try {
            platform = Charset.forName(System.getProperty("sun.jnu.encoding", ""));
        } catch (RuntimeException e) {
            return args;
        }
        if (platform.equals(StandardCharsets.UTF_8) || args.length == 0) return args;
        byte[] raw;
        try {
            raw = Files.readAllBytes(Paths.get("/proc/self/cmdline"));
        } catch (IOException | RuntimeException e) {
            return args;
        }
        List<byte[]> entries = new ArrayList<>();
        for (int from = 0, i = 0; i < raw.length; i++) {
            if (raw[i] == 0) {
                entries.add(Arrays.copyOfRange(raw, from, i));
                from = i + 1;
            }
        }
        if (entries.size() < args.length) return args;
        String[] decoded = args.clone();
        for (int i = 0, first = entries.size() - args.length; i < args.length; i++) {
            byte[] bytes = entries.get(first + i);
            if (!new String(bytes, platform).equals(args[i])) return args;
            try {
                decoded[i] = StandardCharsets.UTF_8.newDecoder().decode(ByteBuffer.wrap(bytes)).toString();
            } catch (CharacterCodingException e) {
                // not UTF-8 either: left as the JVM gave it
            }
        }
        return decoded;
    }

    static void usage(String problem) {
        if (problem != null) System.err.println("DataDemo: " + problem);
        System.err.println("usage: DataDemo --bundle FILE [--manifest M] [--start N --length N] [--] QUERY...");
        System.exit(2);
    }

    static String value(String[] args, int i) {
        if (i >= args.length) usage(args[i - 1] + " needs a value");
        return args[i];
    }

    public static void main(String[] args) throws IOException {
        args = utf8Arguments(args);
        PrintStream out = new PrintStream(new FileOutputStream(FileDescriptor.out), true, StandardCharsets.UTF_8);
        String bundle = null;
        String manifest = null;
        long start = 0;
        long length = -1;
        List<String> queries = new ArrayList<>();
        for (int i = 0; i < args.length; i++) {
            switch (args[i]) {
                case "--bundle": bundle = value(args, ++i); break;
                case "--manifest": manifest = value(args, ++i); break;
                case "--start": start = Long.parseLong(value(args, ++i)); break;
                case "--length": length = Long.parseLong(value(args, ++i)); break;
                case "--":
                    for (i++; i < args.length; i++) queries.add(args[i]);
                    break;
                default: queries.add(args[i]);
            }
        }
        if (bundle == null) usage(null);
        if (manifest == null) manifest = bundle.replaceFirst("\\.[^./]*$", "") + ".manifest";
        if (queries.isEmpty()) queries = List.of("13800138000", "010", "中");
        // Every query is sound before anything is looked up.
        for (String q : queries) {
            String problem = damage(q);
            if (problem == null && !isDigits(q)) {
                try {
                    parseCode(q);
                } catch (IllegalArgumentException e) {
                    problem = e.getMessage();
                }
            }
            if (problem != null) usage(problem);
        }
        long size = new File(bundle).length();
        if (length < 0) length = size - start;
        if (start < 0 || length < 0 || start > size - length) usage("the bundle lies outside " + bundle);

        try (FileInputStream asset = new FileInputStream(bundle);
             Reader m = new InputStreamReader(new FileInputStream(manifest), StandardCharsets.UTF_8)) {
            ContactData.register(asset.getFD(), start, m);
        }  // the libraries keep their own duplicates of the descriptor
        try {
            for (String q : queries) {
                Location where = NumberLocator.locate(q);
                if (parseCode(q) >= 0) {
                    out.println(lookupCode(parseCode(q)));
                } else if (!where.number().isEmpty()) {
                    lookupNumber(out, q, where);
                } else {
                    q.codePoints().forEach(cp -> out.println(lookupCode(cp)));
                    out.println(lookupName(q));
                }
            }
        } finally {
            ContactData.release();
        }
    }
}
