import com.corvane.contact.util.ContactData;
import com.corvane.contact.util.pinyinlib.PinyinNames;
import com.ibm.icu.text.AlphabeticIndex;
import com.ibm.icu.text.CollationKey;
import com.ibm.icu.text.Collator;
import com.ibm.icu.util.ULocale;
import java.io.FileInputStream;
import java.io.Reader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.Random;
import java.util.function.IntToLongFunction;

/**
 * A sorted contact list of 10,000 generated names (KitBench's) as an app
 * builds it, the kit against ICU4J side by side in one JVM, their rounds
 * alternating: the kit's indexLetter and sortKey of each name (one call
 * each, and PinyinNames.listForms, both in one pass), then the sort by key;
 * ICU's zh collation key and AlphabeticIndex bucket of each name, then the
 * sort of the keys. The collator and the index are made once, as an app
 * makes them, outside the rounds. Also toPinyin and sortKey alone.
 * Usage: java -Djava.library.path=DIR -cp contactkit.jar:icu4j.jar:. NameListBench BUNDLE [seconds per figure]
 * Prints one line per figure: name, nanoseconds per pass of 10,000 names
 * (the median of 15 rounds after a warm-up).
 */
public final class NameListBench {
    public static void main(String[] args) throws Exception {
        Path bundle = Path.of(args[0]);
        if (args.length > 1) KitBench.secondsPerFigure = Double.parseDouble(args[1]);
        String stem = bundle.getFileName().toString().replaceFirst("\\.[^.]*$", "");
        try (FileInputStream in = new FileInputStream(bundle.toFile());
             Reader manifest = Files.newBufferedReader(bundle.resolveSibling(stem + ".manifest"), StandardCharsets.UTF_8)) {
            ContactData.register(in.getFD(), 0, manifest);
        }
        Random random = new Random(13);
        int count = 10_000;
        String[] names = new String[count];
        for (int i = 0; i < count; i++) names[i] = KitBench.names(random);

        Collator icu = Collator.getInstance(ULocale.forLanguageTag("zh"));
        AlphabeticIndex.ImmutableIndex<String> index = new AlphabeticIndex<String>(ULocale.forLanguageTag("zh"))
                .buildImmutableIndex();
        IntToLongFunction kitCalls = r -> {
            String[][] rows = new String[count][];
            for (int i = 0; i < count; i++) {
                rows[i] = new String[] {PinyinNames.sortKey(names[i]), PinyinNames.indexLetter(names[i]), names[i]};
            }
            Arrays.sort(rows, (a, b) -> a[0].compareTo(b[0]));
            return rows[0][1].length() + rows[count - 1][2].length();
        };
        IntToLongFunction kitOnePass = r -> {
            PinyinNames.ListForms[] rows = new PinyinNames.ListForms[count];
            for (int i = 0; i < count; i++) rows[i] = PinyinNames.listForms(names[i]);
            Arrays.sort(rows);
            return rows[0].indexLetter().length() + rows[count - 1].name().length();
        };
        IntToLongFunction icuList = r -> {
            CollationKey[] keys = new CollationKey[count];
            int[] buckets = new int[count];
            for (int i = 0; i < count; i++) {
                keys[i] = icu.getCollationKey(names[i]);
                buckets[i] = index.getBucketIndex(names[i]);
            }
            Arrays.sort(keys);
            return keys[0].getSourceString().length() + buckets[count - 1];
        };
        KitBench.measure(new String[] {"list_10000_names_kit_calls", "list_10000_names_kit_one_pass", "list_10000_names_icu4j"},
                new IntToLongFunction[] {kitCalls, kitOnePass, icuList}, 1);
        // The two parts apart: the keys of every name, and the sort of keys made before.
        String[] kitKeys = new String[count];
        CollationKey[] icuKeys = new CollationKey[count];
        for (int i = 0; i < count; i++) {
            kitKeys[i] = PinyinNames.sortKey(names[i]);
            icuKeys[i] = icu.getCollationKey(names[i]);
        }
        KitBench.measure(new String[] {"keys_10000_names_kit_one_pass", "keys_10000_names_icu4j", "sort_10000_keys_kit",
                "sort_10000_keys_icu4j"}, new IntToLongFunction[] {r -> {
                    long acc = 0;
                    for (String name : names) acc += PinyinNames.listForms(name).sortKey().length();
                    return acc;
                }, r -> {
                    long acc = 0;
                    for (String name : names) acc += icu.getCollationKey(name).toByteArray().length + index.getBucketIndex(name);
                    return acc;
                }, r -> {
                    String[] k = kitKeys.clone();
                    Arrays.sort(k);
                    return k[0].length();
                }, r -> {
                    CollationKey[] k = icuKeys.clone();
                    Arrays.sort(k);
                    return k[0].getSourceString().length();
                }}, 1);
        KitBench.measure(new String[] {"toPinyin_10000_names", "sortKey_10000_names", "indexLetter_10000_names"},
                new IntToLongFunction[] {r -> {
                    long acc = 0;
                    for (String name : names) acc += PinyinNames.toPinyin(name, PinyinNames.Style.TONE_MARK, " ").length();
                    return acc;
                }, r -> {
                    long acc = 0;
                    for (String name : names) acc += PinyinNames.sortKey(name).length();
                    return acc;
                }, r -> {
                    long acc = 0;
                    for (String name : names) acc += PinyinNames.indexLetter(name).length();
                    return acc;
                }}, 1);
        ContactData.release();
        System.out.printf("sink\t%d%n", KitBench.sink % 10);
    }
}
