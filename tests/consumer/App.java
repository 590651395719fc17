import com.corvane.contact.util.ContactData;
import com.corvane.contact.util.phonenuminfo.NumberLocator;
import com.corvane.contact.util.pinyinlib.PinyinNames;
import java.io.FileInputStream;
import java.io.InputStreamReader;
import java.io.Reader;
import java.nio.charset.StandardCharsets;

/**
 * A plain Java program on contactkit.jar and the two libraries alone:
 * registers a bundle (its file and its manifest, the two arguments),
 * locates a number and reads a name, and prints the answers on one line,
 * escaped to ASCII.
 */
public class App {
    public static void main(String[] args) throws Exception {
        try (FileInputStream in = new FileInputStream(args[0]);
             Reader m = new InputStreamReader(new FileInputStream(args[1]), StandardCharsets.UTF_8)) {
            ContactData.register(in.getFD(), 0, m);
        }
        // Escaped, so that no output encoding of the bare environment matters.
        String s = NumberLocator.locate("+86 138 0013 8000") + "|" + PinyinNames.toPinyin("曾小明", PinyinNames.Style.TONE_NUMBER, " ")
                + "|" + PinyinNames.indexLetter("万俟小明") + "|" + PinyinNames.searchKey("张三").match("94264726")[1];
        StringBuilder b = new StringBuilder();
        for (char c : s.toCharArray()) b.append(c < 128 ? String.valueOf(c) : String.format("\\u%04x", (int) c));
        System.out.println(b);
        ContactData.release();
    }
}
