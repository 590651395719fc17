import com.corvane.contact.util.ContactData;
import com.corvane.contact.util.phonenuminfo.Location;
import com.corvane.contact.util.phonenuminfo.NumberLocator;
import com.corvane.contact.util.pinyinlib.PinyinNames;
import com.corvane.contact.util.pinyinlib.SearchKey;
import java.io.FileInputStream;
import java.io.InputStreamReader;
import java.io.Reader;
import java.nio.charset.StandardCharsets;
import java.util.Arrays;

/**
 * The app that the shrinker's check runs twice, as compiled and as shrunk:
 * registers a bundle (its file and manifest, the two arguments) and prints
 * the kit's answers for a fixed list of numbers and names, one per line,
 * escaped to ASCII. Each line is reached through a different part of the
 * kit, so a part the shrinker broke shows as its own differing line, and
 * an exception is printed as an answer rather than ending the run.
 */
public class ShrinkApp {
    private static final String[] NUMBERS = {
        "13800138000", "+86 138 0013 8000", "8613800138000", "17951 13800138000", "tel:+86-10-6552-9988",
        "010-65529988", "02112345678", "0755 8888 8888", "075512345678", "057188886666", "85212345678",
        "+852 2123 4567", "+1 650 253 0000", "+44 20 7031 3000", "17400012345", "14912345678", "19912345678",
        "95588", "400-810-8888", "12345", "0", "", "abc", "1380013800012345", "010-65529988 ext. 123",
    };
    private static final String[][] SAME = {
        {"13800138000", "+86 138 0013 8000"}, {"010-65529988", "65529988"}, {"02112345678", "+86 21 1234 5678"},
        {"13800138000", "13800138001"}, {"+852 2123 4567", "85221234567"}, {"95588", "95588"},
    };
    private static final String[] TYPED = {"1", "138", "1380013", "13800138000", "010", "0106552", "01065529988",
        "0755888", "+86138", "400810", "+1650253"};
    private static final String[] NAMES = {
        "曾小明", "厦门王总", "万俟小明", "单田芳", "张三", "李四", "欧阳娜娜", "长孙无忌", "重庆火锅", "乐清老陈",
        "朴智星", "김철수", "Alice 王", "O'Neil", "王-小明", "123", "", "  曾 小明 ",
    };
    private static final String[] QUERIES = {"zxm", "zengxiaoming", "xiaoming", "94264726", "wz", "xmwz", "oyn",
        "shan", "dan", "ㄱ", "alice", "wang", "cs"};

    public static void main(String[] args) throws Exception {
        try (FileInputStream in = new FileInputStream(args[0]);
             Reader m = new InputStreamReader(new FileInputStream(args[1]), StandardCharsets.UTF_8)) {
            ContactData.register(in.getFD(), 0, m);
        }
        print("registered", String.valueOf(ContactData.isRegistered()));
        for (final String n : NUMBERS) {
            answer("locate " + n, () -> {
                Location l = NumberLocator.locate(n);
                return l + " | " + l.kind() + " | " + l.formatted() + " | " + l.e164() + " | " + l.regionCode()
                        + " | " + l.place() + " | " + l.operator() + " | " + l.extension();
            });
            answer("matchKey " + n, () -> NumberLocator.matchKey(n));
        }
        for (final String[] p : SAME) answer("sameNumber " + p[0] + " " + p[1], () -> String.valueOf(NumberLocator.sameNumber(p[0], p[1])));
        for (final String t : TYPED) answer("formatAsYouType " + t, () -> NumberLocator.formatAsYouType(t));
        for (final String name : NAMES) {
            for (final PinyinNames.Style style : PinyinNames.Style.values()) {
                answer("toPinyin " + style + " " + name, () -> PinyinNames.toPinyin(name, style, " "));
            }
            answer("indexLetter " + name, () -> PinyinNames.indexLetter(name));
            answer("sortKey " + name, () -> PinyinNames.sortKey(name));
            answer("searchKey " + name, () -> {
                SearchKey key = PinyinNames.searchKey(name);
                StringBuilder b = new StringBuilder(key.name());
                for (String q : QUERIES) b.append(" | ").append(q).append('=').append(Arrays.toString(key.match(q)));
                return b.toString();
            });
        }
        ContactData.release();
        print("released", String.valueOf(ContactData.isRegistered()));
    }

    /** An answer the app prints; an exception is one too, so one broken part does not hide the rest. */
    private interface Answer {
        String get() throws Exception;
    }

    private static void answer(String what, Answer a) {
        String s;
        try {
            s = a.get();
        } catch (Exception | LinkageError e) {
            StringBuilder b = new StringBuilder("threw ").append(e);
            for (Throwable c = e.getCause(); c != null; c = c.getCause()) b.append(", caused by ").append(c);
            s = b.toString();
        }
        print(what, s);
    }

    // Escaped, so that no output encoding matters.
    private static void print(String what, String answer) {
        String s = what + " => " + answer;
        StringBuilder b = new StringBuilder();
        for (char c : s.toCharArray()) b.append(c >= 0x20 && c < 0x7f ? String.valueOf(c) : String.format("\\u%04x", (int) c));
        System.out.println(b);
    }
}
