import com.corvane.contact.util.phonenuminfo.Dialmark;
import com.corvane.contact.util.pinyinlib.Glyphtone;

import java.io.IOException;
import java.io.RandomAccessFile;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * The eight JNI methods on the benchmark workload, warm, without JMH: each
 * figure is the median of several timed batches after a warm-up.
 * Usage: java -Djava.library.path=DIR JniBench WORKLOAD_DIR [seconds per figure]
 * Prints one line per figure: name, nanoseconds per operation.
 */
public final class JniBench {
    private static final class Table {
        int kind;
        int key;
        String file;
        long offset;
        long length;
    }

    private static final List<Table> tables = new ArrayList<>();
    private static final Map<String, RandomAccessFile> files = new HashMap<>();
    private static String dictFile;
    private static int dictOffset;
    private static int dictLength;
    private static final List<String> mobile = new ArrayList<>();
    private static final List<Integer> mobileKeys = new ArrayList<>();
    private static final List<String> fixed = new ArrayList<>();
    private static final List<Integer> pinyin = new ArrayList<>();
    private static double secondsPerFigure = 2.0;
    static volatile long sink;

    interface Op {
        long run(int i);
    }

    private static RandomAccessFile open(String name) throws IOException {
        RandomAccessFile f = files.get(name);
        if (f == null) {
            f = new RandomAccessFile(name, "r");
            files.put(name, f);
        }
        return f;
    }

    private static void readManifest(Path dir) throws IOException {
        for (String line : Files.readAllLines(dir.resolve("manifest.txt"), StandardCharsets.UTF_8)) {
            String[] w = line.trim().split("\\s+");
            switch (w[0]) {
                case "table": {
                    Table t = new Table();
                    t.kind = Integer.parseInt(w[1]);
                    t.key = Integer.parseInt(w[2]);
                    t.file = dir.resolve(w[3]).toString();
                    t.offset = Long.parseLong(w[4]);
                    t.length = Long.parseLong(w[5]);
                    tables.add(t);
                    break;
                }
                case "dict":
                    dictFile = dir.resolve(w[1]).toString();
                    dictOffset = Integer.parseInt(w[2]);
                    dictLength = Integer.parseInt(w[3]);
                    break;
                case "mobile":
                    mobile.add(w[1]);
                    mobileKeys.add(Integer.parseInt(w[2]));
                    break;
                case "fixed":
                    fixed.add(w[1]);
                    break;
                case "pinyin":
                    pinyin.add(Integer.parseInt(w[1]));
                    break;
                default:
                    break;
            }
        }
    }

    private static void registerAll() throws IOException {
        for (Table t : tables) {
            int rc = Dialmark.initFileHandlerNative(t.kind, open(t.file).getFD(), t.offset, t.length, t.key);
            if (rc != 0) throw new IllegalStateException("registration refused: " + rc);
        }
    }

    private static final int BATCH = 256;

    /** BATCH operations from index i on; returns something to keep the results alive. */
    interface Batch {
        long run(int i);
    }

    static Batch each(int count, Op op) {
        return i -> {
            long acc = 0;
            for (int k = 0; k < BATCH; ++k) {
                acc += op.run(i);
                i = i + 1 == count ? 0 : i + 1;
            }
            return acc;
        };
    }

    /**
     * Median ns per operation of each batch function, measured in alternating
     * batches after a warm-up, so that figures compared with each other share
     * the same machine state.
     */
    private static double[] measure(String[] names, Batch[] batches, int count) {
        String only = System.getenv("JNIBENCH_ONLY");
        if (only != null && !names[0].contains(only)) return new double[names.length];
        int n = batches.length;
        long acc = 0;
        int i = 0;
        long warmEnd = System.nanoTime() + (long) (secondsPerFigure * n * 0.25e9);
        while (System.nanoTime() < warmEnd) {
            for (Batch b : batches) acc += b.run(i);
            i = (i + BATCH) % count;
        }
        int rounds = 15;
        long roundNanos = (long) (secondsPerFigure * 0.75e9 / rounds);
        double[][] perOp = new double[n][rounds];
        for (int r = 0; r < rounds; ++r) {
            for (int j = 0; j < n; ++j) {
                long ops = 0;
                long start = System.nanoTime();
                long end;
                do {
                    acc += batches[j].run(i);
                    i = (i + BATCH) % count;
                    ops += BATCH;
                    end = System.nanoTime();
                } while (end - start < roundNanos);
                perOp[j][r] = (double) (end - start) / ops;
            }
        }
        sink += acc;
        double[] medians = new double[n];
        for (int j = 0; j < n; ++j) {
            Arrays.sort(perOp[j]);
            medians[j] = perOp[j][rounds / 2];
            System.out.printf("%s\t%.1f%n", names[j], medians[j]);
        }
        return medians;
    }

    private static double measure(String name, int count, Op op) {
        return measure(new String[] {name}, new Batch[] {each(count, op)}, count)[0];
    }

    public static void main(String[] args) throws Exception {
        Path dir = Path.of(args[0]);
        if (args.length > 1) secondsPerFigure = Double.parseDouble(args[1]);
        readManifest(dir);
        registerAll();

        final String[] mobileNumbers = mobile.toArray(new String[0]);
        final int[] keys = mobileKeys.stream().mapToInt(Integer::intValue).toArray();
        final String[] areaCodes = fixed.toArray(new String[0]);
        final int[] allCodes = pinyin.stream().mapToInt(Integer::intValue).toArray();
        // The default data has segments without a city or card type: count, do not insist.
        int mobileTexts = 0;
        for (int i = 0; i < mobileNumbers.length; ++i) {
            String[] r = Dialmark.seachMobileNumNative(mobileNumbers[i], keys[i]);
            if (!r[0].isEmpty() || !r[1].isEmpty()) ++mobileTexts;
        }
        int fixedTexts = 0;
        for (String a : areaCodes) {
            if (!Dialmark.seachPhoneNumNative(a).isEmpty()) ++fixedTexts;
        }
        if (mobileTexts == 0 || fixedTexts == 0) throw new IllegalStateException("lookups find nothing");

        RandomAccessFile dict = open(dictFile);
        if (Glyphtone.InitLib(dict.getFD(), dictOffset, dictLength) != 0) throw new IllegalStateException("InitLib");
        // Characters with readings only (codes may come from whole section ranges).
        final int[] codes = Arrays.stream(allCodes).filter(c -> {
            String[] r = Glyphtone.GetPinyinStr(c);
            return r.length > 0 && r[0] != null && !(r.length == 1 && r[0].equals(Glyphtone.NOT_FOUND));
        }).toArray();
        if (codes.length == 0) throw new IllegalStateException("no character with readings");
        int first = Arrays.stream(codes).min().getAsInt();
        int last = Arrays.stream(codes).max().getAsInt();
        if (JniBenchRef.load(dict.getFD(), dictOffset, dictLength, first, last) != 0) {
            throw new IllegalStateException("reference load");
        }
        for (int c : codes) {
            String[] ours = Glyphtone.GetPinyinStr(c);
            String[] ref = JniBenchRef.fromMemory(c);
            if (!Arrays.equals(ours, ref)) throw new IllegalStateException("readings differ for " + c);
        }

        if (JniBenchRef.floorSetup(dir.toString()) != mobileNumbers.length) throw new IllegalStateException("floor setup");
        if (JniBenchRef.nativeSetup(dir.toString()) != 0) throw new IllegalStateException("native setup");
        measure(new String[] {"jni_seachMobileNumNative", "jni_floor_mobile", "jvm_native_mobile"},
                new Batch[] {each(mobileNumbers.length, i -> Dialmark.seachMobileNumNative(mobileNumbers[i], keys[i])[1].length()),
                             i -> JniBenchRef.floorMobile(i, BATCH), i -> JniBenchRef.nativeMobile(i, BATCH)},
                mobileNumbers.length);
        measure("jni_mobile_calls_alone", mobileNumbers.length, i -> JniBenchRef.mobileShape(mobileNumbers[i])[1].length());
        measure(new String[] {"jni_fixed_calls_alone", "jni_fixed_calls_alone_utf_region", "jni_fixed_calls_alone_synchronized"},
                new Batch[] {each(areaCodes.length, i -> JniBenchRef.fixedShapeChars(areaCodes[i]).length()),
                             each(areaCodes.length, i -> JniBenchRef.fixedShapeRegion(areaCodes[i]).length()),
                             each(areaCodes.length, i -> JniBenchRef.fixedShapeCharsSync(areaCodes[i]).length())},
                areaCodes.length);
        measure(new String[] {"jni_seachPhoneNumNative", "jni_floor_fixed", "jvm_native_fixed"},
                new Batch[] {each(areaCodes.length, i -> Dialmark.seachPhoneNumNative(areaCodes[i]).length()),
                             i -> JniBenchRef.floorFixed(i, BATCH), i -> JniBenchRef.nativeFixed(i, BATCH)},
                areaCodes.length);
        measure(new String[] {"jni_GetPinyinStr", "jni_ref_GetPinyinStr_from_memory"},
                new Batch[] {each(codes.length, i -> Glyphtone.GetPinyinStr(codes[i]).length),
                             each(codes.length, i -> JniBenchRef.fromMemory(codes[i]).length)},
                codes.length);
        measure("jni_GetHanyul", 11172, i -> Glyphtone.GetHanyul(0xAC00 + i));
        Dialmark.ReleaseNative();
        final int tableCount = tables.size();
        measure("jni_initFileHandlerNative_all_tables_and_ReleaseNative", 1, i -> {
            try {
                registerAll();
            } catch (IOException e) {
                throw new IllegalStateException(e);
            }
            Dialmark.ReleaseNative();
            return tableCount;
        });
        Glyphtone.Release();
        measure("jni_InitLib_and_Release", 1, i -> {
            int rc;
            try {
                rc = Glyphtone.InitLib(dict.getFD(), dictOffset, dictLength);
            } catch (IOException e) {
                throw new IllegalStateException(e);
            }
            Glyphtone.Release();
            return rc;
        });
        System.out.printf("tables\t%d%n", tableCount);
    }
}
