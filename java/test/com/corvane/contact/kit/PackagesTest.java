package com.corvane.contact.kit;

import static org.junit.jupiter.api.Assertions.assertEquals;

import com.corvane.contact.util.ContactData;
import java.io.DataInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.TreeMap;
import java.util.TreeSet;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;

/**
 * The kit's compiled classes, read from their constant pools: which of the
 * kit's packages each package refers to (by class or in a type descriptor),
 * and which types are public outside the internal package.
 */
class PackagesTest {
    private static final String ROOT = "com/corvane/contact/util";
    private static final Pattern REFERENCE = Pattern.compile(ROOT + "((?:/[a-z]\\w*)*)/[A-Z][\\w$]*");

    /** One class file: its name, whether it is public, and every kit package its constants name. */
    static final class ClassFile {
        final String name;
        final boolean isPublic;
        final Set<String> packages = new TreeSet<>();

        ClassFile(String name, boolean isPublic) {
            this.name = name;
            this.isPublic = isPublic;
        }
    }

    static ClassFile read(String name, InputStream in) throws IOException {
        DataInputStream d = new DataInputStream(in);
        if (d.readInt() != 0xCAFEBABE) throw new IOException(name + ": no class file");
        d.readUnsignedShort();
        d.readUnsignedShort();
        int count = d.readUnsignedShort();
        List<String> texts = new ArrayList<>();
        for (int i = 1; i < count; i++) {
            int tag = d.readUnsignedByte();
            switch (tag) {
                case 1: texts.add(d.readUTF()); break;
                case 7: case 8: case 16: case 19: case 20: d.readUnsignedShort(); break;
                case 15: d.readUnsignedByte(); d.readUnsignedShort(); break;
                case 3: case 4: case 9: case 10: case 11: case 12: case 17: case 18: d.readInt(); break;
                case 5: case 6: d.readLong(); i++; break;
                default: throw new IOException(name + ": constant tag " + tag);
            }
        }
        ClassFile c = new ClassFile(name, (d.readUnsignedShort() & 0x0001) != 0);
        for (String t : texts) {
            Matcher m = REFERENCE.matcher(t);
            while (m.find()) c.packages.add(packageName(ROOT + m.group(1)));
        }
        return c;
    }

    static String packageName(String path) {
        return path.replace('/', '.').replace("com.corvane.contact.", "");
    }

    static List<ClassFile> kitClasses() throws Exception {
        Path classes = Path.of(ContactData.class.getProtectionDomain().getCodeSource().getLocation().toURI());
        List<ClassFile> all = new ArrayList<>();
        try (Stream<Path> files = Files.walk(classes.resolve(ROOT))) {
            for (Path f : files.filter(p -> p.toString().endsWith(".class")).collect(Collectors.toList())) {
                String name = classes.relativize(f).toString().replace(".class", "");
                try (InputStream in = Files.newInputStream(f)) {
                    all.add(read(name, in));
                }
            }
        }
        return all;
    }

    /**
     * util over phonenuminfo and pinyinlib, pinyinlib over phonenuminfo (a
     * search key reads numbers as NumberLocator does), all three over
     * internal, internal over nothing of the kit: no circle. Javadoc links
     * leave no trace in a class file, and loading the natives by name is a
     * string, not a reference.
     */
    @Test
    void packagesReferToEachOtherWithoutACircle() throws Exception {
        Map<String, Set<String>> uses = new TreeMap<>();
        for (ClassFile c : kitClasses()) {
            String own = packageName(c.name.substring(0, c.name.lastIndexOf('/')));
            Set<String> others = new TreeSet<>(c.packages);
            others.remove(own);
            Set<String> known = uses.get(own);
            if (known == null) uses.put(own, known = new TreeSet<>());
            known.addAll(others);
        }
        Map<String, Set<String>> allowed = new TreeMap<>();
        allowed.put("util", Set.of("util.internal", "util.phonenuminfo", "util.pinyinlib"));
        allowed.put("util.internal", Set.of());
        allowed.put("util.phonenuminfo", Set.of("util.internal"));
        allowed.put("util.pinyinlib", Set.of("util.internal", "util.phonenuminfo"));
        Map<String, Set<String>> beyond = new TreeMap<>();
        for (Map.Entry<String, Set<String>> e : uses.entrySet()) {
            Set<String> extra = new TreeSet<>(e.getValue());
            Set<String> ok = allowed.get(e.getKey());
            if (ok != null) extra.removeAll(ok);
            if (ok == null || !extra.isEmpty()) beyond.put(e.getKey(), extra);
        }
        assertEquals(Map.of(), beyond, "references beyond util -> pinyinlib -> phonenuminfo -> internal: " + uses);
    }

    /** The public API and nothing else; the internal package is public only to the kit's own packages. */
    @Test
    void publicTypesAreTheApi() throws Exception {
        Set<String> open = new TreeSet<>();
        for (ClassFile c : kitClasses()) {
            if (c.isPublic && !c.name.startsWith(ROOT + "/internal/")) open.add(c.name.substring(ROOT.length() + 1));
        }
        assertEquals(new TreeSet<>(List.of("ContactData", "ContactData$Data", "phonenuminfo/Dialmark",
                "phonenuminfo/Location", "phonenuminfo/Location$Kind", "phonenuminfo/NumberLocator",
                "pinyinlib/Glyphtone", "pinyinlib/PinyinNames", "pinyinlib/PinyinNames$ListForms", "pinyinlib/PinyinNames$Style",
                "pinyinlib/SearchKey")), open);
    }
}
