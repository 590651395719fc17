import com.corvane.contact.util.ContactData;
import com.corvane.contact.util.phonenuminfo.Dialmark;
import com.corvane.contact.util.phonenuminfo.Location;
import com.corvane.contact.util.phonenuminfo.NumberLocator;
import com.corvane.contact.util.pinyinlib.PinyinNames;
import com.corvane.contact.util.pinyinlib.SearchKey;

import java.io.FileInputStream;
import java.io.IOException;
import java.io.StringReader;
import java.io.UncheckedIOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.Random;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.zip.CRC32;
import java.util.function.IntToLongFunction;

/**
 * The Java kit on a bundle, warm, without JMH: NumberLocator.locate against
 * the bare native call it wraps (alternating rounds), and SearchKey over
 * 10,000 generated Chinese contact names: building the keys, and one query
 * matched against all of them; search per keystroke as a list ranks it
 * (keys with numbers, each scored, the hits sorted by score); toPinyin and
 * sortKey over the same names,
 * with the bundle's word table and without it. Numbers: locate with every
 * field read, formatAsYouType per keystroke, and one incoming number matched
 * against 10,000 contacts' numbers through an index by
 * NumberLocator.matchKey. Each figure is the median of 15 rounds after
 * a warm-up.
 * Usage: java -Djava.library.path=DIR KitBench BUNDLE [seconds per figure]
 * Prints one line per figure: name, nanoseconds per operation (per pass of
 * 10,000 for the name figures).
 */
public final class KitBench {
    static double secondsPerFigure = 2.0;
    static volatile long sink;

    // Common surnames (a few compound ones and ones with a surname reading among them) and given-name characters.
    private static final String SURNAMES = "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈姚卢姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛郝龚邵万钱严覃武戴莫孔向汤单解仇区查翟朴盖缪";
    private static final String[] COMPOUND = {"欧阳", "诸葛", "司马", "上官", "万俟", "尉迟", "澹台", "令狐"};
    private static final String GIVEN = "伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超秀兰霞平刚桂英华建国文辉玉兰志强晓红丹萍鹏飞宇浩然子涵欣怡梓轩雨萱一诺思远佳琪俊杰嘉怡博文天宇晨阳";
    private static final String[] LATIN = {"Alice", "Bob Smith", "David", "Emma Wang", "Kevin Li", "Lucy", "Tom", "Grace Chen"};

    /** The median of 15 rounds of {@code op} run {@code perRound} times, in ns per run. */
    static double[] measure(String[] names, IntToLongFunction[] ops, int count) {
        long acc = 0;
        long warmEnd = System.nanoTime() + (long) (secondsPerFigure * ops.length * 0.25e9);
        int i = 0;
        while (System.nanoTime() < warmEnd) {
            for (IntToLongFunction op : ops) acc += op.applyAsLong(i);
            i = (i + 1) % count;
        }
        int rounds = 15;
        long roundNanos = (long) (secondsPerFigure * 0.75e9 / rounds);
        double[][] perOp = new double[ops.length][rounds];
        for (int r = 0; r < rounds; r++) {
            for (int j = 0; j < ops.length; j++) {
                long runs = 0;
                long start = System.nanoTime();
                long end;
                do {
                    acc += ops[j].applyAsLong(i);
                    i = (i + 1) % count;
                    runs++;
                    end = System.nanoTime();
                } while (end - start < roundNanos);
                perOp[j][r] = (double) (end - start) / runs;
            }
        }
        sink += acc;
        double[] medians = new double[ops.length];
        for (int j = 0; j < ops.length; j++) {
            Arrays.sort(perOp[j]);
            medians[j] = perOp[j][rounds / 2];
            System.out.printf("%s\t%.1f%n", names[j], medians[j]);
        }
        return medians;
    }

    // Labels: a place or a company, then a surname and a title (厦门王总, 中国银行李经理).
    private static final String[] PLACES = {"厦门", "重庆", "长沙", "成都", "台州", "乐清", "中国银行", "建设银行", "招商银行", "蚌埠"};
    private static final String[] TITLES = {"总", "工", "经理", "行长", "客服", "师傅"};

    static String names(Random random) {
        StringBuilder b = new StringBuilder();
        int kind = random.nextInt(100);
        if (kind < 4) return LATIN[random.nextInt(LATIN.length)];
        if (kind < 9) {
            return PLACES[random.nextInt(PLACES.length)] + SURNAMES.charAt(random.nextInt(SURNAMES.length()))
                    + TITLES[random.nextInt(TITLES.length)];
        }
        if (kind < 13) {
            b.append(COMPOUND[random.nextInt(COMPOUND.length)]);
        } else {
            b.append(SURNAMES.charAt(random.nextInt(SURNAMES.length())));
        }
        int given = random.nextInt(3) == 0 ? 1 : 2;
        for (int k = 0; k < given; k++) b.append(GIVEN.charAt(random.nextInt(GIVEN.length())));
        return b.toString();
    }

    /** Registers the bundle and its manifest as files, as a desktop app does; the time taken in ns. */
    private static long register(Path bundle, Path manifest) {
        long start = System.nanoTime();
        try {
            ContactData.register(bundle.toFile(), manifest.toFile());
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
        return System.nanoTime() - start;
    }

    /**
     * Registers the bundle from a descriptor closed at once, as an Android
     * app does with its asset (on a desktop JVM the kit reads it on a thread
     * of its own); the time taken in ns.
     */
    private static long registerDescriptor(Path bundle, String manifest) {
        long start = System.nanoTime();
        try (FileInputStream in = new FileInputStream(bundle.toFile())) {
            ContactData.register(in.getFD(), 0, new StringReader(manifest));
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
        return System.nanoTime() - start;
    }

    /** The manifest without its word table, its identity line made anew as the data tool makes it. */
    private static Path withoutWords(String manifest) throws IOException {
        StringBuilder kept = new StringBuilder();
        CRC32 tables = new CRC32();
        String identity = null;
        for (String line : manifest.split("\n")) {
            if (line.startsWith("words\t")) continue;
            if (line.startsWith("# identity ")) {
                identity = line;
                continue;
            }
            kept.append(line).append('\n');
            if (!line.isEmpty() && !line.startsWith("#")) tables.update((line + "\n").getBytes(StandardCharsets.UTF_8));
        }
        if (identity == null) throw new IOException("the manifest has no identity line");
        String fresh = identity.replaceFirst("tables=[0-9a-f]{8}", String.format("tables=%08x", tables.getValue()));
        int afterHeader = kept.indexOf("\n") + 1;
        kept.insert(afterHeader, fresh + "\n");
        Path m = Files.createTempFile("kitbench", ".manifest");
        m.toFile().deleteOnExit();
        return Files.write(m, kept.toString().getBytes(StandardCharsets.UTF_8));
    }

    /**
     * An app's hold around a parallel stream of sort keys over the names:
     * alone, and with a register waiting on another thread meanwhile (it
     * swaps once the hold ends); the time of the stream in ns.
     */
    private static void parallelSortKeys(Path bundle, Path manifest, String[] names) throws InterruptedException {
        for (int phase = 0; phase < 2; phase++) {
            long best = Long.MAX_VALUE;
            for (int round = 0; round < 10; round++) {
                Thread register = null;
                long took;
                try (ContactData.Data held = ContactData.hold()) {
                    sink += held.generation();
                    if (phase == 1) {
                        register = new Thread(() -> register(bundle, manifest));
                        register.start();
                        while (register.getState() != Thread.State.WAITING && register.isAlive()) Thread.sleep(1);
                    }
                    long start = System.nanoTime();
                    sink += Arrays.stream(names).parallel().map(PinyinNames::sortKey).mapToInt(String::length).sum();
                    took = System.nanoTime() - start;
                }
                if (register != null) register.join();
                best = Math.min(best, took);
            }
            System.out.printf("sortKey_parallel_held_10000_names%s\t%.1f%n", phase == 1 ? "_register_waiting" : "",
                    (double) best);
        }
    }

    /**
     * The heap a registration takes beyond none: the parsed tables of the
     * kinds read in Java, which a swap holds twice for a moment (the old
     * registration's until the new one is in place). The median of 5 tries.
     */
    private static long javaTablesBytes(Path bundle, Path manifest) {
        long[] tries = new long[5];
        for (int t = 0; t < tries.length; t++) {
            ContactData.release();
            long none = usedHeap();
            register(bundle, manifest);
            tries[t] = usedHeap() - none;
        }
        Arrays.sort(tries);
        return tries[tries.length / 2];
    }

    private static long usedHeap() {
        Runtime r = Runtime.getRuntime();
        for (int i = 0; i < 4; i++) System.gc();
        return r.totalMemory() - r.freeMemory();
    }

    /**
     * How long a locate call waits while register swaps the tables: one
     * thread locates without pause while this one registers 200 times; the
     * longest call, and the median call, against the median with no register.
     */
    private static void swapWait(Path bundle, Path manifest, String[] numbers) throws InterruptedException {
        long[][] calls = new long[2][];
        for (int phase = 0; phase < 2; phase++) {
            AtomicBoolean stop = new AtomicBoolean();
            long[] durations = new long[4_000_000];
            int[] count = new int[1];
            Thread reader = new Thread(() -> {
                int i = 0;
                while (!stop.get() && count[0] < durations.length) {
                    long t = System.nanoTime();
                    sink += NumberLocator.locate(numbers[i++ & (numbers.length - 1)]).place().length();
                    durations[count[0]++] = System.nanoTime() - t;
                }
            });
            reader.start();
            if (phase == 1) {
                for (int r = 0; r < 200; r++) register(bundle, manifest);
            } else {
                Thread.sleep(1000);
            }
            stop.set(true);
            reader.join();
            calls[phase] = Arrays.copyOf(durations, count[0]);
            Arrays.sort(calls[phase]);
        }
        System.out.printf("locate_median_alone\t%.1f%n", (double) calls[0][calls[0].length / 2]);
        System.out.printf("locate_median_during_register\t%.1f%n", (double) calls[1][calls[1].length / 2]);
        long[] during = calls[1];
        System.out.printf("locate_longest_during_register\t%.1f%n", (double) during[during.length - 1]);
        // The calls that waited for a swap: the 200 longest, one per register.
        System.out.printf("locate_200th_longest_during_register\t%.1f%n", (double) during[during.length - 200]);
        System.out.printf("locate_longest_alone\t%.1f%n", (double) calls[0][calls[0].length - 1]);
    }

    private static long fields(String number) {
        Location l = NumberLocator.locate(number);
        return l.place().length() + l.e164().length() + l.formatted().length() + l.regionCode().length()
                + l.extension().length();
    }

    /**
     * 10,000 contacts' numbers in the forms an address book holds them
     * ("138-0013-8000", "+86 138 0013 8000", "0755 1234 5678", "1234 5678"),
     * indexed once by NumberLocator.matchKey; then one incoming number, written
     * otherwise, matched against them: its key, the bucket, sameNumber with
     * each number in it.
     */
    private static void contactMatch(Random random, String[] bare, String[] fixed) {
        int count = 10_000;
        String[] numbers = new String[count];
        for (int i = 0; i < count; i++) {
            String m;
            do {  // in an allocated range (174 is so in part)
                m = bare[random.nextInt(bare.length)].substring(0, 3) + String.format("%08d", random.nextInt(100_000_000));
            } while (NumberLocator.locate(m).kind() != Location.Kind.MOBILE);
            String f = fixed[random.nextInt(fixed.length)];
            switch (i % 4) {
                case 0: numbers[i] = m.substring(0, 3) + "-" + m.substring(3, 7) + "-" + m.substring(7); break;
                case 1: numbers[i] = "+86 " + m; break;
                case 2: numbers[i] = f; break;
                default: numbers[i] = f.substring(f.indexOf('-') + 1); break;
            }
        }
        Map<String, List<String>> byKey = new HashMap<>();
        measure(new String[] {"index_10000_contact_numbers"}, new IntToLongFunction[] {r -> {
            byKey.clear();
            for (String number : numbers) byKey.computeIfAbsent(NumberLocator.matchKey(number), k -> new ArrayList<>()).add(number);
            return byKey.size();
        }}, 1);
        String[] incoming = new String[1024];
        for (int i = 0; i < incoming.length; i++) {
            String n = numbers[random.nextInt(count)];
            Location l = NumberLocator.locate(n);
            // As the network gives it; a local number without area code as a call from Beijing; one of a
            // local length its area does not use (no E.164 form) as stored.
            incoming[i] = !l.e164().isEmpty() ? l.e164() : l.areaCode().isEmpty() ? "+86 10 " + l.number() : l.number();
        }
        measure(new String[] {"match_incoming_10000_contacts"}, new IntToLongFunction[] {i -> {
            String in = incoming[i];
            int found = 0;
            for (String number : byKey.getOrDefault(NumberLocator.matchKey(in), Collections.emptyList())) {
                if (NumberLocator.sameNumber(in, number)) found++;
            }
            return found;
        }}, incoming.length);
        for (String in : incoming) {
            boolean found = false;
            for (String number : byKey.getOrDefault(NumberLocator.matchKey(in), Collections.emptyList())) {
                found |= NumberLocator.sameNumber(in, number);
            }
            if (!found) throw new IllegalStateException("no contact matched " + in);
        }
        measure(new String[] {"match_incoming_10000_contacts_without_index"}, new IntToLongFunction[] {i -> {
            int found = 0;
            for (String number : numbers) {
                if (NumberLocator.sameNumber(incoming[i], number)) found++;
            }
            return found;
        }}, incoming.length);
    }

    public static void main(String[] args) throws Exception {
        Path bundle = Path.of(args[0]);
        if (args.length > 1) secondsPerFigure = Double.parseDouble(args[1]);
        String stem = bundle.getFileName().toString().replaceFirst("\\.[^.]*$", "");
        Path manifest = bundle.resolveSibling(stem + ".manifest");
        String manifestText = new String(Files.readAllBytes(manifest), StandardCharsets.UTF_8);
        // The first register of the process (the libraries and the kit's classes loaded by it), then again
        // and again while registered: each a whole swap, the identity check over the bundle included.
        long firstStart = System.nanoTime();
        register(bundle, manifest);
        System.out.printf("register_first\t%.1f%n", (double) (System.nanoTime() - firstStart));

        // Mobile numbers under every haoduan key of the manifest, as they arrive: "+86 138 0013 8000".
        Random random = new Random(13);
        List<Integer> keys = new ArrayList<>();
        for (String line : Files.readAllLines(bundle.resolveSibling(stem + ".manifest"), StandardCharsets.UTF_8)) {
            String[] f = line.split("\t");
            if (f[0].equals("haoduan")) keys.add(Integer.parseInt(f[1]));
        }
        int n = 1024;
        String[] bare = new String[n];
        String[] dialled = new String[n];
        int[] key = new int[n];
        for (int i = 0; i < n; i++) {
            key[i] = keys.get(random.nextInt(keys.size()));
            bare[i] = key[i] + String.format("%08d", random.nextInt(100_000_000));
            dialled[i] = "+86 " + bare[i].substring(0, 3) + " " + bare[i].substring(3, 7) + " " + bare[i].substring(7);
        }
        // Area codes the area table knows, and full fixed-line numbers under them: "0755-12345678".
        List<String> areas = new ArrayList<>();
        for (int code = 10; code < 1000; code++) {
            String area = "0" + code;
            if (code >= 30 && code < 300) continue;
            if (code >= 11 && code < 20) continue;
            if (!Dialmark.seachPhoneNumNative(area).isEmpty()) areas.add(area);
        }
        String[] area = new String[n];
        String[] fixed = new String[n];
        for (int i = 0; i < n; i++) {
            area[i] = areas.get(random.nextInt(areas.size()));
            fixed[i] = area[i] + "-" + (2 + random.nextInt(8)) + String.format("%07d", random.nextInt(10_000_000));
        }
        for (int i = 0; i < n; i++) {
            String[] want = Dialmark.seachMobileNumNative(bare[i], key[i]);
            if (!NumberLocator.locate(dialled[i]).place().equals(want[1])) throw new IllegalStateException(dialled[i]);
            if (!NumberLocator.locate(fixed[i]).place().equals(Dialmark.seachPhoneNumNative(area[i]))) {
                throw new IllegalStateException(fixed[i]);
            }
        }
        // Every form of locate run for a while first: the first figure measured would otherwise still
        // include the compiler's work on it (seen as locate slower alone than with every field read).
        long warmEnd = System.nanoTime() + (long) (secondsPerFigure * 2e9);
        for (int i = 0; System.nanoTime() < warmEnd; i = (i + 1) % n) {
            sink += NumberLocator.locate(dialled[i]).place().length() + NumberLocator.locate(fixed[i]).place().length()
                    + fields(dialled[i]) + fields(fixed[i]);
        }
        measure(new String[] {"locate_mobile", "native_mobile"},
                new IntToLongFunction[] {i -> NumberLocator.locate(dialled[i]).place().length(),
                                         i -> Dialmark.seachMobileNumNative(bare[i], key[i])[1].length()}, n);
        measure(new String[] {"locate_fixed", "native_fixed"},
                new IntToLongFunction[] {i -> NumberLocator.locate(fixed[i]).place().length(),
                                         i -> Dialmark.seachPhoneNumNative(area[i]).length()}, n);
        // Every field of the location, the display forms included, against the same native call.
        measure(new String[] {"locate_mobile_all_fields", "native_mobile"}, new IntToLongFunction[] {i -> fields(dialled[i]),
                i -> Dialmark.seachMobileNumNative(bare[i], key[i])[1].length()}, n);
        measure(new String[] {"locate_fixed_all_fields", "native_fixed"}, new IntToLongFunction[] {i -> fields(fixed[i]),
                i -> Dialmark.seachPhoneNumNative(area[i]).length()}, n);
        // Service numbers of the service table as they arrive, bare or after +86 / 0086, their names read.
        String[] services = {"95588", "+86 10086", "0086 12306", "110", "11185", "+86 116114", "955 99", "12345"};
        String[] service = new String[n];
        for (int i = 0; i < n; i++) service[i] = services[random.nextInt(services.length)];
        for (String s : services) {
            if (NumberLocator.locate(s).place().isEmpty()) throw new IllegalStateException(s + ": no name");
        }
        measure(new String[] {"locate_service"},
                new IntToLongFunction[] {i -> NumberLocator.locate(service[i]).place().length()}, n);
        // One keystroke: the display of the digits typed so far, every prefix of mobile and fixed-line numbers.
        String[] typed = new String[n];
        for (int i = 0; i < n; i++) {
            String whole = (i % 2 == 0 ? bare[i] : fixed[i].replace("-", ""));
            typed[i] = whole.substring(0, 1 + random.nextInt(whole.length()));
        }
        measure(new String[] {"formatAsYouType_keystroke"},
                new IntToLongFunction[] {i -> NumberLocator.formatAsYouType(typed[i]).length()}, n);
        // International numbers as contacts store them, shown in their region's format, and typed with "+".
        String[] foreign = {"+1 650 253 0000", "+44 20 7946 0018", "+852 2345 6789", "+49 30 123456", "+81 3 1234 5678",
            "+33 1 23 45 67 89", "0061 2 1234 5678", "+44 (0)20 7946 0018", "+7 495 123 4567", "+65 6123 4567",
            "+55 11 96123 4567", "00886 2 2123 4567"};
        String[] international = new String[n];
        String[] typedPlus = new String[n];
        for (int i = 0; i < n; i++) {
            international[i] = foreign[i % foreign.length];
            String digits = "+" + international[i].replaceAll("[^0-9]", "").replaceFirst("^00", "");
            typedPlus[i] = digits.substring(0, 2 + random.nextInt(digits.length() - 1));
        }
        measure(new String[] {"locate_international_formatted"},
                new IntToLongFunction[] {i -> NumberLocator.locate(international[i]).formatted().length()}, n);
        measure(new String[] {"formatAsYouType_plus_keystroke"},
                new IntToLongFunction[] {i -> NumberLocator.formatAsYouType(typedPlus[i]).length()}, n);
        contactMatch(random, bare, fixed);
        // After the lookups' figures: a register allocates much (the parsed tables), and the garbage
        // and collections it leaves would weigh on whatever is measured next.
        measure(new String[] {"register_again"}, new IntToLongFunction[] {i -> register(bundle, manifest)}, 1);
        measure(new String[] {"register_again_descriptor"},
                new IntToLongFunction[] {i -> registerDescriptor(bundle, manifestText)}, 1);
        System.out.printf("java_tables_bytes\t%d%n", javaTablesBytes(bundle, manifest));
        swapWait(bundle, manifest, dialled);

        for (String line : manifestText.split("\n")) {
            if (line.startsWith("words\t")) System.out.printf("words_bytes\t%s%n", line.split("\t")[3]);
        }
        int count = 10_000;
        String[] names = new String[count];
        for (int i = 0; i < count; i++) names[i] = names(random);
        SearchKey[] searchKeys = new SearchKey[count];
        measure(new String[] {"searchKey_10000_names"}, new IntToLongFunction[] {r -> {
            long acc = 0;
            for (int i = 0; i < count; i++) {
                searchKeys[i] = PinyinNames.searchKey(names[i]);
                acc += searchKeys[i].name().length();
            }
            return acc;
        }}, 1);
        namesWithAndWithoutWords("", names);
        parallelSortKeys(bundle, manifest, names);
        for (String query : new String[] {"z", "zxm", "zhangw", "94264", "wangf", "欧阳"}) {
            int[] found = new int[1];
            measure(new String[] {"match_10000_keys_" + query}, new IntToLongFunction[] {r -> {
                int hits = 0;
                for (SearchKey k : searchKeys) {
                    if (k.match(query) != null) hits++;
                }
                found[0] = hits;
                return hits;
            }}, 1);
            System.out.printf("hits_%s\t%d%n", query, found[0]);
        }
        rankedSearch(random, names, bare, fixed);
        // The same without the word table: each character read alone.
        register(bundle, withoutWords(manifestText));
        namesWithAndWithoutWords("_without_words", names);
        ContactData.release();
    }

    /**
     * Search as a contact list runs it per keystroke: 10,000 keys of a name
     * and its numbers (a mobile number as an address book holds it, every
     * third contact a fixed-line one too), the query scored against every
     * key, and the keys it matches sorted by score, best first.
     */
    private static void rankedSearch(Random random, String[] names, String[] bare, String[] fixed) {
        int count = names.length;
        String[][] numbers = new String[count][];
        for (int i = 0; i < count; i++) {
            String m;
            do {
                m = bare[random.nextInt(bare.length)].substring(0, 3) + String.format("%08d", random.nextInt(100_000_000));
            } while (NumberLocator.locate(m).kind() != Location.Kind.MOBILE);
            String mobile = i % 2 == 0 ? m.substring(0, 3) + " " + m.substring(3, 7) + " " + m.substring(7) : "+86 " + m;
            numbers[i] = i % 3 == 0 ? new String[] {mobile, fixed[random.nextInt(fixed.length)]} : new String[] {mobile};
        }
        // Queries on the numbers that find something: a mobile number's start and middle, a fixed line's local number.
        numbers[17] = new String[] {"138 0013 8000"};
        numbers[18] = new String[] {"010-6552-9988"};
        SearchKey[] keys = new SearchKey[count];
        measure(new String[] {"searchKey_10000_names_with_numbers"}, new IntToLongFunction[] {r -> {
            long acc = 0;
            for (int i = 0; i < count; i++) {
                keys[i] = PinyinNames.searchKey(names[i], numbers[i]);
                acc += keys[i].name().length();
            }
            return acc;
        }}, 1);
        long[] hits = new long[count];
        for (String query : new String[] {"z", "zxm", "zhangw", "94264", "wangf", "欧阳", "xiamen", "y", "138",
                "0013", "13800138000", "65529988"}) {
            int[] found = new int[1];
            measure(new String[] {"ranked_search_10000_keys_" + query}, new IntToLongFunction[] {r -> {
                int n = 0;
                for (int i = 0; i < count; i++) {
                    int score = keys[i].score(query);
                    // Best first, then in list order: the score above, the index below.
                    if (score > 0) hits[n++] = ((long) -score << 32) | i;
                }
                Arrays.sort(hits, 0, n);
                found[0] = n;
                return n;
            }}, 1);
            System.out.printf("ranked_hits_%s\t%d%n", query, found[0]);
        }
    }

    /** toPinyin and sortKey over the names, as one pass each. */
    private static void namesWithAndWithoutWords(String suffix, String[] names) {
        measure(new String[] {"toPinyin_10000_names" + suffix}, new IntToLongFunction[] {r -> {
            long acc = 0;
            for (String name : names) acc += PinyinNames.toPinyin(name, PinyinNames.Style.TONE_MARK, " ").length();
            return acc;
        }}, 1);
        measure(new String[] {"sortKey_10000_names" + suffix}, new IntToLongFunction[] {r -> {
            long acc = 0;
            for (String name : names) acc += PinyinNames.sortKey(name).length();
            return acc;
        }}, 1);
    }
}
