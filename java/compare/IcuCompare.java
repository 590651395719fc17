import com.corvane.contact.util.ContactData;
import com.corvane.contact.util.pinyinlib.PinyinNames;
import com.ibm.icu.text.Collator;
import com.ibm.icu.text.Transliterator;
import com.ibm.icu.util.ULocale;
import java.io.FileInputStream;
import java.io.Reader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;

/**
 * The order of PinyinNames.sortKey against ICU4J's zh collation over a name
 * list: the share of name pairs both put the same way, the surnames whose
 * names do not stand together in each order, and the pairs put differently,
 * by the first character where the two names differ, in classes.
 * Usage: java -cp contactkit.jar:icu4j.jar:. IcuCompare BUNDLE NAMES [examples per class]
 */
public final class IcuCompare {
    public static void main(String[] args) throws Exception {
        Path bundle = Path.of(args[0]);
        int examples = args.length > 2 ? Integer.parseInt(args[2]) : 5;
        String stem = bundle.getFileName().toString().replaceFirst("\\.[^.]*$", "");
        try (FileInputStream in = new FileInputStream(bundle.toFile());
             Reader manifest = Files.newBufferedReader(bundle.resolveSibling(stem + ".manifest"), StandardCharsets.UTF_8)) {
            ContactData.register(in.getFD(), 0, manifest);
        }
        List<String> names = new ArrayList<>();
        for (String line : Files.readAllLines(Path.of(args[1]), StandardCharsets.UTF_8)) {
            if (!line.isEmpty() && !line.startsWith("#")) names.add(line);
        }
        Collator icu = Collator.getInstance(ULocale.forLanguageTag("zh"));
        Transliterator hanLatin = Transliterator.getInstance("Han-Latin");
        Map<String, String> keys = new HashMap<>();
        for (String n : names) keys.put(n, PinyinNames.sortKey(n));
        List<String> ours = new ArrayList<>(names);
        ours.sort(Comparator.comparing(keys::get));
        List<String> theirs = new ArrayList<>(names);
        theirs.sort(icu::compare);

        Map<String, Integer> at = new HashMap<>();
        for (int i = 0; i < theirs.size(); i++) at.put(theirs.get(i), i);
        long pairs = 0, same = 0, chinesePairs = 0, chineseSame = 0;
        Map<String, List<String>> classes = new TreeMap<>();
        for (int i = 0; i < ours.size(); i++) {
            for (int j = i + 1; j < ours.size(); j++) {
                pairs++;
                String a = ours.get(i), b = ours.get(j);  // a before b in our order
                boolean chinese = surnameOf(a) != null && surnameOf(b) != null;
                if (chinese) chinesePairs++;
                if (at.get(a) < at.get(b)) {
                    same++;
                    if (chinese) chineseSame++;
                    continue;
                }
                classes.computeIfAbsent(classOf(a, b, icu, hanLatin), k -> new ArrayList<>()).add(a + " < " + b);
            }
        }
        System.out.printf("names\t%d%npairs\t%d%nsame order\t%d (%.2f%%)%n", names.size(), pairs, same, 100.0 * same / pairs);
        System.out.printf("pairs of Chinese names\t%d%nsame order\t%d (%.2f%%)%n", chinesePairs, chineseSame,
                100.0 * chineseSame / chinesePairs);
        System.out.printf("surnames (first characters)\t%d%napart in ours\t%s%napart in ICU's\t%s%n", surnames(ours).size(),
                apart(ours), apart(theirs));
        for (Map.Entry<String, List<String>> c : classes.entrySet()) {
            List<String> l = c.getValue();
            System.out.printf("%n%s: %d pairs (%.2f%%), e.g.%n", c.getKey(), l.size(), 100.0 * l.size() / pairs);
            for (int k = 0; k < Math.min(examples, l.size()); k++) {
                System.out.println("  " + l.get(k * (l.size() / Math.min(examples, l.size()))));
            }
        }
        System.out.printf("%ncharacters read otherwise, pairs each:");
        READ_OTHERWISE.entrySet().stream().sorted((p, q) -> q.getValue() - p.getValue())
                .forEach(e -> System.out.printf(" %s %d;", e.getKey(), e.getValue()));
        System.out.println();
        ContactData.release();
    }

    /** A name's surname for grouping: its first character when that is a Chinese one (compound ones aside). */
    private static String surnameOf(String name) {
        int cp = name.codePointAt(0);
        return cp >= 0x4E00 && cp <= 0x9FFF ? new String(Character.toChars(cp)) : null;
    }

    private static Map<String, Integer> surnames(List<String> order) {
        Map<String, Integer> count = new LinkedHashMap<>();
        for (String n : order) {
            String s = surnameOf(n);
            if (s != null) count.merge(s, 1, Integer::sum);
        }
        return count;
    }

    /** The surnames whose names do not stand in one run in the order, with how many runs they make. */
    private static String apart(List<String> order) {
        Map<String, Integer> runs = new TreeMap<>();
        String previous = null;
        for (String n : order) {
            String s = surnameOf(n);
            if (s != null && !s.equals(previous)) runs.merge(s, 1, Integer::sum);
            previous = s;
        }
        StringBuilder b = new StringBuilder();
        int apart = 0;
        for (Map.Entry<String, Integer> e : runs.entrySet()) {
            if (e.getValue() > 1) {
                apart++;
                b.append(' ').append(e.getKey()).append('(').append(e.getValue()).append(')');
            }
        }
        return apart + b.toString();
    }

    /**
     * Why two names order differently, by the first character where they
     * differ: a Latin letter against a Chinese character; two Chinese
     * characters that ICU reads otherwise (its transliteration differs from
     * the kit's reading there, as for surnames); two of one reading that ICU
     * orders otherwise; anything else.
     */
    private static String classOf(String a, String b, Collator icu, Transliterator hanLatin) {
        int i = 0;
        while (i < a.length() && i < b.length() && a.charAt(i) == b.charAt(i)) i++;
        if (i == a.length() || i == b.length()) return "one name starts the other";
        char x = a.charAt(i), y = b.charAt(i);
        boolean hx = x >= 0x3400 && x <= 0x9FFF, hy = y >= 0x3400 && y <= 0x9FFF;
        if (hx != hy) {
            char latin = hx ? y : x;
            return Character.isLetter(latin) && latin < 0x250 ? "a Latin letter against a Chinese character"
                    : "a Chinese character against another character";
        }
        if (!hx) return "other characters";
        for (int k = 0; k < i; k++) {
            if (!reading(a, k).equals(reading(b, k))) return "a surname read otherwise (a compound one, as 万俟 mò qí)";
        }
        String ra = reading(a, i), rb = reading(b, i);
        String ta = hanLatin.transliterate(String.valueOf(x)), tb = hanLatin.transliterate(String.valueOf(y));
        if (ra.equals(rb)) return "characters of one reading (the kit orders them by code point)";
        if (!ra.equals(ta) || !rb.equals(tb)) {
            String which = !ra.equals(ta) ? x + " " + ra + " (ICU " + ta + ")" : y + " " + rb + " (ICU " + tb + ")";
            READ_OTHERWISE.merge(which, 1, Integer::sum);
            return (i == 0 ? "a surname" : "a given name") + " read otherwise (the kit's reading is not ICU's)";
        }
        return "two readings ordered otherwise";
    }

    /** Pairs per character whose kit reading ICU's transliteration does not give. */
    private static final Map<String, Integer> READ_OTHERWISE = new TreeMap<>();

    /** The kit's tone-marked reading of the character at char index i of the name. */
    private static String reading(String name, int i) {
        String[] syllables = PinyinNames.toPinyin(name, PinyinNames.Style.TONE_MARK, " ").split(" ");
        int k = name.codePointCount(0, i);
        return k < syllables.length ? syllables[k] : "";
    }
}
