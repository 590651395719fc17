package com.corvane.contact.kit;

import com.corvane.contact.testsupport.Manifests;
import com.corvane.contact.testsupport.OpenDescriptors;
import com.corvane.contact.util.ContactData;
import com.corvane.contact.util.phonenuminfo.Dialmark;
import com.corvane.contact.util.phonenuminfo.NumberLocator;
import com.corvane.contact.util.pinyinlib.PinyinNames;
import java.io.FileDescriptor;
import java.io.FileInputStream;
import java.io.IOException;
import java.io.StringReader;
import java.lang.reflect.Field;
import java.nio.ByteBuffer;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.Callable;

/**
 * What ChildJvmTest runs in a JVM of its own, one line of output per
 * finding (texts escaped to ASCII):
 *
 * <pre>
 * KitProbe calls BUNDLE              every kit call twice, the raw Dialmark call twice
 * KitProbe streams BUNDLE COUNT      COUNT registers from one descriptor: the streams attached to it
 * KitProbe reregister BUNDLE         register on an interrupted thread, then a refused one
 * KitProbe unlinked BUNDLE           three registers and the kit calls, a library lacking its JNI functions
 * </pre>
 */
public final class KitProbe {
    private KitProbe() {}

    public static void main(String[] args) throws Exception {
        Path bundle = Path.of(args[1]);
        String manifest = Files.readString(bundle.resolveSibling(
                bundle.getFileName().toString().replaceFirst("\\.bin$", ".manifest")));
        switch (args[0]) {
            case "calls": calls(bundle, manifest); break;
            case "streams": streams(bundle, manifest, Integer.parseInt(args[2])); break;
            case "reregister": reregister(bundle, manifest); break;
            case "unlinked": unlinked(bundle); break;
            default: throw new IllegalArgumentException(args[0]);
        }
    }

    static void print(String s) {
        StringBuilder b = new StringBuilder();
        for (char c : s.toCharArray()) b.append(c < 128 ? String.valueOf(c) : String.format("\\u%04x", (int) c));
        System.out.println(b);
    }

    static void outcome(String name, Callable<Object> call) {
        try {
            print(name + " -> " + call.call());
        } catch (Throwable t) {
            print(name + " -> " + t.getClass().getName() + ": " + t.getMessage());
        }
    }

    static void register(FileDescriptor fd, String manifest) throws IOException {
        ContactData.register(fd, 0, new StringReader(manifest));
    }

    static void calls(Path bundle, String manifest) {
        Map<String, Callable<Object>> calls = new LinkedHashMap<>();
        calls.put("register", () -> {
            try (FileInputStream in = new FileInputStream(bundle.toFile())) {
                register(in.getFD(), manifest);
            }
            return "registered";
        });
        calls.put("locate", () -> NumberLocator.locate("13800138000"));
        calls.put("toPinyin", () -> PinyinNames.toPinyin("曾小明", PinyinNames.Style.PLAIN, " "));
        calls.put("indexLetter", () -> PinyinNames.indexLetter("Alice"));
        calls.put("sortKey", () -> PinyinNames.sortKey("Alice"));
        calls.put("searchKey", () -> PinyinNames.searchKey("Alice"));
        calls.put("hold", () -> ContactData.hold());
        calls.put("release", () -> {
            ContactData.release();
            return "released";
        });
        for (int round = 1; round <= 2; round++) {
            for (Map.Entry<String, Callable<Object>> e : calls.entrySet()) outcome(e.getKey() + " " + round, e.getValue());
        }
        outcome("isRegistered", () -> ContactData.isRegistered());
        outcome("Dialmark 1", () -> Dialmark.seachPhoneNumNative("010"));
        outcome("Dialmark 2", () -> Dialmark.seachPhoneNumNative("010"));
    }

    /** Needs --add-opens java.base/java.io=ALL-UNNAMED to look into the FileDescriptor. */
    static void streams(Path bundle, String manifest, int count) throws Exception {
        try (FileInputStream in = new FileInputStream(bundle.toFile())) {
            for (int i = 0; i < count; i++) register(in.getFD(), manifest);
            Field parent = FileDescriptor.class.getDeclaredField("parent");
            Field others = FileDescriptor.class.getDeclaredField("otherParents");
            parent.setAccessible(true);
            others.setAccessible(true);
            List<Object> attached = new ArrayList<>();
            if (parent.get(in.getFD()) != null) attached.add(parent.get(in.getFD()));
            List<?> more = (List<?>) others.get(in.getFD());
            if (more != null) {
                for (Object o : more) if (!attached.contains(o)) attached.add(o);
            }
            attached.remove(in);
            print("registered " + count + " times; streams attached besides the caller's: " + attached.size());
        }
        print(NumberLocator.locate("13800138000").toString());
    }

    /**
     * Register on an interrupted thread, then a registration a library
     * refuses (the dictionary pointed at the area table) while the first
     * descriptor is still open: the descriptor, its position, the interrupt
     * status and the data registered first, each as it was.
     */
    static void reregister(Path bundle, String manifest) throws Exception {
        String refused = Manifests.withIdentity(manifest.replaceFirst("\npinyin\t0\t[0-9]+\t", "\npinyin\t0\t0\t"),
                Files.readAllBytes(bundle));
        try (FileInputStream in = new FileInputStream(bundle.toFile())) {
            in.getChannel().position(10);
            Thread.currentThread().interrupt();
            outcome("interrupted register", () -> {
                register(in.getFD(), manifest);
                return "registered";
            });
            print("interrupt status kept: " + Thread.interrupted());
            print("descriptor valid: " + in.getFD().valid() + ", position " + in.getChannel().position()
                    + ", reads " + in.getChannel().read(ByteBuffer.allocate(4), 0));
            outcome("refused register", () -> {
                register(in.getFD(), refused);
                return "registered";
            });
            outcome("after it", () -> NumberLocator.locate("13800138000") + " "
                    + PinyinNames.toPinyin("曾小明", PinyinNames.Style.PLAIN, " "));
        }
        outcome("caller's descriptor closed, refused again", () -> {
            try (FileInputStream in = new FileInputStream(bundle.toFile())) {
                register(in.getFD(), manifest);
            }
            try (FileInputStream in = new FileInputStream(bundle.toFile())) {
                register(in.getFD(), refused);
            }
            return "registered";
        });
        outcome("after it", () -> NumberLocator.locate("13800138000"));
        ContactData.release();
        try {
            // A stand-in for Android's (ChildJvmTest): what the kit asked of it.
            Class<?> os = Class.forName("android.system.Os");
            print("android.system.Os: dup " + os.getField("dups").get(null) + ", close " + os.getField("closes").get(null)
                    + ", open " + os.getMethod("open").invoke(null) + ", reads through pread: "
                    + ((Integer) os.getField("preads").get(null) > 0));
        } catch (ClassNotFoundException e) {
            // not there: the kit took another way
        }
    }

    /** Three registers from the files, each with the descriptors left on the bundle, then kit calls. */
    static void unlinked(Path bundle) {
        Path manifest = bundle.resolveSibling(bundle.getFileName().toString().replaceFirst("\\.bin$", ".manifest"));
        for (int i = 1; i <= 3; i++) {
            outcome("register " + i, () -> {
                ContactData.register(bundle.toFile(), manifest.toFile());
                return "registered";
            });
            print("descriptors on the bundle: " + OpenDescriptors.on(bundle).size());
        }
        outcome("locate", () -> NumberLocator.locate("13800138000"));
        outcome("toPinyin", () -> PinyinNames.toPinyin("曾小明", PinyinNames.Style.PLAIN, " "));
        outcome("release", () -> {
            ContactData.release();
            return "released";
        });
    }
}
