// What libphonenumber (Debian's libphonenumber8-java, run against its jars)
// says about numbers, for tools/import/regenerate.sh and the kit's tests.
//
//   java -Doracle.version=V -cp JARS tools/import/PhoneOracle.java blocks
//       block<TAB>description for every 7-digit mobile block 1300000..1999999
//       that libphonenumber takes for a valid mobile number (its geocoding in
//       Simplified Chinese; "中国" where it places it nowhere finer)
//   java -cp JARS tools/import/PhoneOracle.java regions CLDR_ZH_XML NAME_TABLE
//       the kit's region table: each country code, its main region and the
//       leading digits of the other regions it serves, with the regions'
//       Chinese names (CLDR's, then the name table's caller-ID names)
//   java -cp JARS tools/import/PhoneOracle.java formats
//       the kit's format table: each country code's trunk prefix, national
//       number pattern and international formats; the local lengths of
//       every Chinese area code
//   java -cp JARS tools/import/PhoneOracle.java international
//       the kit's check table of numbers beyond the national forms: every
//       region's example numbers as +CC and 00CC with E.164 and international
//       format, written with the trunk prefix in brackets, typed with + and
//       00; seven- and eight-digit local numbers behind every area code
//   java -cp JARS tools/import/PhoneOracle.java numbers | typing
//       the kit's check tables: valid numbers with E.164, national format and
//       region; the as-you-type output for every prefix of numbers typed in
//       national form
//   java -cp JARS tools/import/PhoneOracle.java services SERVICES_TSV
//       the kit's check table of service numbers: what the short-number
//       metadata for CN says of each number of the service table, whether
//       +86, 0086 and the like before it give the same number, and the
//       short numbers that metadata takes for emergency numbers
// Every output is deterministic (fixed seeds, sorted) for one release.
import com.google.i18n.phonenumbers.AsYouTypeFormatter;
import com.google.i18n.phonenumbers.PhoneNumberUtil;
import com.google.i18n.phonenumbers.ShortNumberInfo;
import com.google.i18n.phonenumbers.PhoneNumberUtil.PhoneNumberFormat;
import com.google.i18n.phonenumbers.PhoneNumberUtil.PhoneNumberType;
import com.google.i18n.phonenumbers.Phonemetadata.PhoneMetadata;
import com.google.i18n.phonenumbers.Phonemetadata.PhoneNumberDesc;
import com.google.i18n.phonenumbers.Phonenumber.PhoneNumber;
import com.google.i18n.phonenumbers.geocoding.PhoneNumberOfflineGeocoder;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collections;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Random;
import java.util.TreeMap;
import java.util.TreeSet;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

public final class PhoneOracle {
    static final PhoneNumberUtil UTIL = PhoneNumberUtil.getInstance();
    static PrintStream out;

    public static void main(String[] args) throws Exception {
        out = new PrintStream(System.out, false, "UTF-8");
        switch (args.length > 0 ? args[0] : "") {
            case "blocks": blocks(); break;
            case "regions": regions(Path.of(args[1]), Path.of(args[2])); break;
            case "formats": formats(); break;
            case "numbers": numbers(); break;
            case "international": international(); break;
            case "typing": typing(); break;
            case "services": services(Path.of(args[1])); break;
            default:
                System.err.println("usage: PhoneOracle blocks | regions CLDR_ZH_XML NAME_TABLE | formats | numbers | international"
                        + " | typing | services SERVICES_TSV");
                System.exit(2);
        }
        out.flush();
    }

    static PhoneNumber cn(String national) throws Exception {
        return UTIL.parse(national, "CN");
    }

    static void blocks() throws Exception {
        PhoneNumberOfflineGeocoder geo = PhoneNumberOfflineGeocoder.getInstance();
        for (int block = 1300000; block <= 1999999; block++) {
            PhoneNumber n = cn(block + "0000");
            if (!UTIL.isValidNumber(n)) continue;
            PhoneNumberType t = UTIL.getNumberType(n);
            if (t == PhoneNumberType.FIXED_LINE || t == PhoneNumberType.FIXED_LINE_OR_MOBILE) continue;
            out.println(block + "\t" + geo.getDescriptionForNumber(n, Locale.SIMPLIFIED_CHINESE));
        }
    }

    // ---- regions

    /** The metadata of a region (package-private in the library; read through reflection). */
    static PhoneMetadata metadata(String region) {
        try {
            java.lang.reflect.Method get = PhoneNumberUtil.class.getDeclaredMethod("getMetadataForRegion", String.class);
            get.setAccessible(true);
            return (PhoneMetadata) get.invoke(UTIL, region);
        } catch (ReflectiveOperationException e) {
            throw new IllegalStateException(e);
        }
    }

    static List<Pattern> typePatterns(PhoneMetadata m) {
        List<Pattern> p = new ArrayList<>();
        for (PhoneNumberDesc d : new PhoneNumberDesc[] {m.getFixedLine(), m.getMobile(), m.getTollFree(),
                m.getPremiumRate(), m.getSharedCost(), m.getPersonalNumber(), m.getVoip(), m.getPager(), m.getUan(),
                m.getVoicemail()}) {
            if (d.hasNationalNumberPattern()) p.add(Pattern.compile(d.getNationalNumberPattern()));
        }
        return p;
    }

    /** Some number starting with {@code prefix} may match: a full match, or the input ran out first. */
    static boolean mayMatch(Pattern p, String prefix) {
        Matcher m = p.matcher(prefix);
        return m.matches() || m.hitEnd();
    }

    /**
     * The regions (in the code's list order) that numbers starting with
     * {@code prefix} may belong to, as libphonenumber decides: the first of
     * the list whose leading digits match, or whose patterns the number
     * matches. The list ends at a region whose leading digits match.
     */
    static List<String> candidates(List<String> regions, String prefix) {
        List<String> may = new ArrayList<>();
        for (String r : regions) {
            PhoneMetadata m = metadata(r);
            if (m.hasLeadingDigits()) {
                Matcher lead = Pattern.compile(m.getLeadingDigits()).matcher(prefix);
                if (lead.lookingAt()) {
                    may.add(r);
                    return may;
                }
                if (lead.hitEnd()) may.add(r);
            } else {
                for (Pattern p : typePatterns(m)) {
                    if (mayMatch(p, prefix)) {
                        may.add(r);
                        break;
                    }
                }
            }
        }
        return may;
    }

    /** Leading digits of every region, by expansion until one region is left (at most 6 digits). */
    static void expand(List<String> regions, String prefix, Map<String, String> leaves) {
        List<String> may = candidates(regions, prefix);
        if (may.isEmpty()) return;
        if (may.size() == 1 || prefix.length() == 6) {
            leaves.put(prefix, may.get(0));  // still open at 6 digits: the first in libphonenumber's order
            return;
        }
        for (char c = '0'; c <= '9'; c++) expand(regions, prefix + c, leaves);
    }

    /** The region of a subtree when all its leaves agree, else null. */
    static String uniform(Map<String, String> leaves, String prefix) {
        String seen = null;
        boolean any = false;
        for (Map.Entry<String, String> e : ((TreeMap<String, String>) leaves).tailMap(prefix).entrySet()) {
            if (!e.getKey().startsWith(prefix)) {
                if (e.getKey().length() < prefix.length() && prefix.startsWith(e.getKey())) return e.getValue();
                break;
            }
            any = true;
            if (seen == null) seen = e.getValue();
            else if (!seen.equals(e.getValue())) return null;
        }
        return any ? seen : "";
    }

    static void emit(Map<String, String> leaves, String prefix, String inherited, Map<String, String> result) {
        String u = uniform(leaves, prefix);
        if (u == null && prefix.length() > 6) return;  // no leaves under it
        if (u != null) {
            if (!u.isEmpty() && !u.equals(inherited)) result.put(prefix, u);
            return;
        }
        for (char c = '0'; c <= '9'; c++) emit(leaves, prefix + c, inherited, result);
    }

    static void regions(Path cldrZh, Path nameTable) throws Exception {
        String xml = Files.readString(cldrZh);
        Map<String, String> names = new TreeMap<>();
        Matcher m = Pattern.compile("<territory type=\"([A-Z]{2})\">([^<]+)</territory>").matcher(xml);
        while (m.find()) names.put(m.group(1), m.group(2));
        for (String line : Files.readAllLines(nameTable, StandardCharsets.UTF_8)) {
            if (line.isEmpty() || line.startsWith("#")) continue;
            String[] f = line.split("\t");
            if (f.length < 5) throw new IllegalArgumentException(nameTable + ": " + line + ": expected region<TAB>name<TAB>why<TAB>reference<TAB>date");
            if (!names.containsKey(f[0])) throw new IllegalArgumentException(nameTable + ": CLDR has no " + f[0]);
            names.put(f[0], f[1]);
        }
        out.println("# contactdata regions 1");
        out.println("# libphonenumber " + version() + " country codes and leading digits; CLDR Chinese territory names");
        for (int code : new TreeSet<>(UTIL.getSupportedCallingCodes())) {
            if (code == 86) continue;  // China: the kit's own rules
            List<String> regions = UTIL.getRegionCodesForCountryCode(code);
            String main = regions.get(0);
            out.println(code + "\t-\t" + iso(main) + "\t" + name(names, main));
            if (regions.size() < 2) continue;
            Map<String, String> leaves = new TreeMap<>();
            expand(regions, "", leaves);
            Map<String, String> result = new TreeMap<>();
            emit(leaves, "", main, result);
            for (Map.Entry<String, String> e : result.entrySet()) {
                out.println(code + "\t" + e.getKey() + "\t" + iso(e.getValue()) + "\t" + name(names, e.getValue()));
            }
        }
    }

    // ---- formats

    /** The metadata of a country code's main region ("001": a non-geographical code's). */
    static PhoneMetadata metadataOfCode(int code) {
        String main = UTIL.getRegionCodeForCountryCode(code);
        if (!main.equals("001")) return metadata(main);
        try {
            java.lang.reflect.Method get = PhoneNumberUtil.class.getDeclaredMethod("getMetadataForNonGeographicalRegion", int.class);
            get.setAccessible(true);
            return (PhoneMetadata) get.invoke(UTIL, code);
        } catch (ReflectiveOperationException e) {
            throw new IllegalStateException(e);
        }
    }

    static void formats() throws Exception {
        out.println("# contactdata formats 1");
        out.println("# libphonenumber " + version() + ": trunk prefix, national number pattern and international formats");
        out.println("# of each country code's main region; the local lengths of the Chinese area codes (CN fixed line)");
        for (int code : new TreeSet<>(UTIL.getSupportedCallingCodes())) {
            PhoneMetadata m = metadataOfCode(code);
            // The trunk prefix itself; a wider rule of the region's (carrier codes, a transform) is not taken.
            String trunk = m.getNationalPrefix();
            boolean plain = trunk.matches("[0-9]{1,4}");
            out.println("plan\t" + code + "\t" + (plain ? trunk : "-") + "\t" + m.getGeneralDesc().getNationalNumberPattern());
            List<com.google.i18n.phonenumbers.Phonemetadata.NumberFormat> formats =
                    m.getIntlNumberFormatList().isEmpty() ? m.getNumberFormatList() : m.getIntlNumberFormatList();
            for (com.google.i18n.phonenumbers.Phonemetadata.NumberFormat f : formats) {
                if (f.getFormat().equals("NA")) continue;
                int n = f.getLeadingDigitsPatternCount();
                String lead = n == 0 ? "-" : f.getLeadingDigitsPattern(n - 1);
                out.println("format\t" + code + "\t" + lead + "\t" + f.getPattern() + "\t" + f.getFormat());
            }
        }
        Pattern fixed = Pattern.compile(metadata("CN").getFixedLine().getNationalNumberPattern());
        String[] fills = {"00000", "12345", "56789", "99999", "24680", "13579"};
        for (int a = 10; a <= 999; a++) {
            if (a > 10 && a < 20 || a >= 30 && a < 300) continue;  // 010, 020..029, 0300..0999
            String area = Integer.toString(a);
            String lengths = "";
            for (int length = 7; length <= 8; length++) {
                boolean used = false;
                for (int lead = 200; lead <= 999 && !used; lead++) {
                    for (String fill : fills) {
                        if (fixed.matcher(area + lead + fill.substring(0, length - 3)).matches()) {
                            used = true;
                            break;
                        }
                    }
                }
                if (used) lengths += (lengths.isEmpty() ? "" : " ") + length;
            }
            if (!lengths.isEmpty()) out.println("area\t0" + area + "\t" + lengths);
        }
    }

    static String iso(String region) {
        return region.length() == 2 ? region : "-";
    }

    static String name(Map<String, String> names, String region) {
        String n = names.get(region);
        return n == null ? "-" : n;
    }

    static String version() {
        return System.getProperty("oracle.version", "(version not given)");
    }

    // ---- check tables

    static List<PhoneNumber> chineseSample() throws Exception {
        Random random = new Random(19);
        Map<String, PhoneNumber> found = new LinkedHashMap<>();
        List<String> areas = new ArrayList<>();
        for (int a = 10; a <= 999; a++) {
            if (a > 10 && a < 20 || a >= 30 && a < 300) continue;
            for (String local : new String[] {"62345678", "6234567", "82345678", "8234567"}) {
                PhoneNumber n = cn("0" + a + local);
                if (UTIL.isValidNumber(n) && UTIL.getNumberType(n) == PhoneNumberType.FIXED_LINE) {
                    areas.add(Integer.toString(a));
                    break;
                }
            }
        }
        int[] wanted = {1500, 1500, 100, 100};  // mobile, fixed line, 400, 800
        int[] got = new int[4];
        while (got[0] < wanted[0] || got[1] < wanted[1] || got[2] < wanted[2] || got[3] < wanted[3]) {
            int kind = random.nextInt(4);
            if (got[kind] >= wanted[kind]) continue;
            String national;
            switch (kind) {
                case 0: national = "1" + (3 + random.nextInt(7)) + digits(random, 9); break;
                case 1: national = "0" + areas.get(random.nextInt(areas.size())) + (2 + random.nextInt(8))
                        + digits(random, 6 + random.nextInt(2)); break;
                case 2: national = "400" + digits(random, 7); break;
                default: national = "800" + digits(random, 7); break;
            }
            PhoneNumber n = cn(national);
            if (!UTIL.isValidNumber(n) || found.containsKey(national)) continue;
            found.put(national, n);
            got[kind]++;
        }
        return new ArrayList<>(found.values());
    }

    static String digits(Random random, int count) {
        StringBuilder b = new StringBuilder();
        for (int i = 0; i < count; i++) b.append((char) ('0' + random.nextInt(10)));
        return b.toString();
    }

    static void numbers() throws Exception {
        out.println("# libphonenumber " + version() + ": valid numbers, written as input, with their E.164 form,");
        out.println("# national format (for region CN) and region; generated by tools/import/PhoneOracle.java numbers");
        out.println("# input<TAB>e164<TAB>national<TAB>region<TAB>type");
        for (PhoneNumber n : chineseSample()) {
            row(UTIL.format(n, PhoneNumberFormat.NATIONAL), n);
        }
        // Other regions: their example numbers, written in E.164.
        for (String region : new TreeSet<>(UTIL.getSupportedRegions())) {
            if (region.equals("CN")) continue;
            for (PhoneNumberType t : new PhoneNumberType[] {PhoneNumberType.FIXED_LINE, PhoneNumberType.MOBILE,
                    PhoneNumberType.TOLL_FREE}) {
                PhoneNumber n = UTIL.getExampleNumberForType(region, t);
                if (n != null && UTIL.isValidNumber(n)) row(UTIL.format(n, PhoneNumberFormat.E164), n);
            }
        }
    }

    static void international() throws Exception {
        out.println("# libphonenumber " + version() + ": numbers beyond the national forms; generated by");
        out.println("# tools/import/PhoneOracle.java international. kind<TAB>input<TAB>e164 (- for none)<TAB>answer:");
        out.println("#   display  every region's example numbers as +CC and as 00CC (read from CN): the INTERNATIONAL format");
        out.println("#   trunk    the national form after +CC, its trunk prefix in brackets: the INTERNATIONAL format");
        out.println("#   length   a seven- or eight-digit local number behind each area code: valid or invalid");
        out.println("#   typing   an example number typed with + or 00 in the CN as-you-type formatter: outputs by '|'");
        AsYouTypeFormatter typing = UTIL.getAsYouTypeFormatter("CN");
        Random random = new Random(23);
        for (String region : new TreeSet<>(UTIL.getSupportedRegions())) {
            if (region.equals("CN")) continue;
            PhoneMetadata m = metadata(region);
            String cc = Integer.toString(m.getCountryCode());
            for (PhoneNumberType t : new PhoneNumberType[] {PhoneNumberType.FIXED_LINE, PhoneNumberType.MOBILE,
                    PhoneNumberType.TOLL_FREE}) {
                PhoneNumber n = UTIL.getExampleNumberForType(region, t);
                if (n == null || !UTIL.isValidNumber(n)) continue;
                String nsn = UTIL.getNationalSignificantNumber(n);
                for (String input : new String[] {"+" + cc + nsn, "00" + cc + nsn}) {
                    PhoneNumber p = UTIL.parse(input, "CN");
                    out.println("display\t" + input + "\t" + UTIL.format(p, PhoneNumberFormat.E164) + "\t"
                            + UTIL.format(p, PhoneNumberFormat.INTERNATIONAL));
                }
                if (t == PhoneNumberType.FIXED_LINE && m.hasNationalPrefix()) {
                    String input = "+" + cc + " (" + m.getNationalPrefix() + ")" + nsn;
                    try {
                        PhoneNumber p = UTIL.parse(input, "CN");
                        out.println("trunk\t" + input + "\t" + UTIL.format(p, PhoneNumberFormat.E164) + "\t"
                                + UTIL.format(p, PhoneNumberFormat.INTERNATIONAL));
                    } catch (com.google.i18n.phonenumbers.NumberParseException e) {
                        out.println("trunk\t" + input + "\t-\t-");
                    }
                }
                if (t == PhoneNumberType.FIXED_LINE && random.nextInt(4) == 0) {
                    for (String input : new String[] {"+" + cc + nsn, "00" + cc + nsn}) {
                        typing.clear();
                        StringBuilder b = new StringBuilder();
                        for (int i = 0; i < input.length(); i++) b.append(i == 0 ? "" : "|").append(typing.inputDigit(input.charAt(i)));
                        out.println("typing\t" + input + "\t-\t" + b);
                    }
                }
            }
        }
        // Chinese numbers typed with +86 and 0086.
        List<PhoneNumber> chinese = chineseSample();
        Collections.shuffle(chinese, random);
        for (PhoneNumber n : chinese.subList(0, 60)) {
            String nsn = UTIL.getNationalSignificantNumber(n);
            for (String input : new String[] {"+86" + nsn, "0086" + nsn}) {
                typing.clear();
                StringBuilder b = new StringBuilder();
                for (int i = 0; i < input.length(); i++) b.append(i == 0 ? "" : "|").append(typing.inputDigit(input.charAt(i)));
                out.println("typing\t" + input + "\t-\t" + b);
            }
        }
        // Italy keeps its leading zero: the bracketed 0 is a digit there.
        out.println("trunk\t+39 (0)6 6981 2345\t" + UTIL.format(UTIL.parse("+39 (0)6 6981 2345", "CN"), PhoneNumberFormat.E164)
                + "\t" + UTIL.format(UTIL.parse("+39 (0)6 6981 2345", "CN"), PhoneNumberFormat.INTERNATIONAL));
        Pattern fixed = Pattern.compile(metadata("CN").getFixedLine().getNationalNumberPattern());
        for (int a = 10; a <= 999; a++) {
            if (a > 10 && a < 20 || a >= 30 && a < 300) continue;
            String area = Integer.toString(a);
            boolean known = false;
            String[] rows = new String[2];
            for (int length = 7; length <= 8; length++) {
                String local = null;
                for (int lead = 200; lead <= 999 && local == null; lead++) {
                    String candidate = lead + "56789".substring(0, length - 3);
                    if (fixed.matcher(area + candidate).matches()) local = candidate;
                }
                if (local != null) known = true;
                String input = "0" + area + (local != null ? local : "23456789".substring(0, length));
                PhoneNumber p = UTIL.parse(input, "CN");
                boolean valid = UTIL.isValidNumber(p);
                rows[length - 7] = "length\t" + input + "\t" + (valid ? UTIL.format(p, PhoneNumberFormat.E164) : "-") + "\t"
                        + (valid ? "valid" : "invalid");
            }
            if (known) for (String r : rows) out.println(r);
        }
    }

    static void row(String input, PhoneNumber n) {
        String region = UTIL.getRegionCodeForNumber(n);
        out.println(input + "\t" + UTIL.format(n, PhoneNumberFormat.E164) + "\t" + UTIL.format(n, PhoneNumberFormat.NATIONAL)
                + "\t" + (region == null || region.length() != 2 ? "" : region) + "\t" + UTIL.getNumberType(n));
    }

    static void typing() throws Exception {
        out.println("# libphonenumber " + version() + ": AsYouTypeFormatter for region CN, a number typed digit by digit");
        out.println("# in national form: the output after each digit, separated by '|'");
        out.println("# typed<TAB>outputs; generated by tools/import/PhoneOracle.java typing");
        List<PhoneNumber> sample = chineseSample();
        Random random = new Random(17);
        Collections.shuffle(sample, random);
        List<String> typed = new ArrayList<>();
        for (PhoneNumber n : sample.subList(0, 300)) {
            typed.add(UTIL.getNationalSignificantNumber(n).length() == 11 && UTIL.getNumberType(n) == PhoneNumberType.MOBILE
                    ? UTIL.getNationalSignificantNumber(n) : UTIL.format(n, PhoneNumberFormat.NATIONAL).replace(" ", ""));
        }
        // Local numbers without area code, as people type them, and short ones.
        for (int i = 0; i < 40; i++) typed.add((2 + random.nextInt(8)) + digits(random, 6 + random.nextInt(2)));
        for (String s : new String[] {"110", "10086", "12306", "95588", "950618", "17951", "1069012345"}) typed.add(s);
        AsYouTypeFormatter f = UTIL.getAsYouTypeFormatter("CN");
        for (String t : typed) {
            f.clear();
            StringBuilder b = new StringBuilder();
            for (int i = 0; i < t.length(); i++) b.append(i == 0 ? "" : "|").append(f.inputDigit(t.charAt(i)));
            out.println(t + "\t" + b);
        }
    }

    static void services(Path table) throws Exception {
        ShortNumberInfo shortInfo = ShortNumberInfo.getInstance();
        List<String> numbers = new ArrayList<>();
        for (String line : Files.readAllLines(table, StandardCharsets.UTF_8)) {
            if (!line.isEmpty() && !line.startsWith("#")) numbers.add(line.substring(0, line.indexOf('\t')));
        }
        out.println("# libphonenumber " + version() + ": ShortNumberInfo for region CN on every number of data/src/services.tsv,");
        out.println("# and whether forms written with a country code are the same number (isNumberMatch of both read with");
        out.println("# region CN); generated by tools/import/PhoneOracle.java services (tools/import/check-services.sh)");
        out.println("# short<TAB>number<TAB>valid short number<TAB>emergency<TAB>expected cost");
        for (String n : numbers) {
            PhoneNumber p = cn(n);
            out.println("short\t" + n + "\t" + shortInfo.isValidShortNumberForRegion(p, "CN") + "\t"
                    + shortInfo.isEmergencyNumber(n, "CN") + "\t" + shortInfo.getExpectedCostForRegion(p, "CN"));
        }
        out.println("# match<TAB>written form<TAB>number<TAB>libphonenumber's match type");
        for (String n : numbers) {
            for (String form : new String[] {"+86" + n, "+86 " + n, "0086" + n, "0086 " + n, "+86 (0)" + n, "86 " + n,
                    "+852 " + n}) {
                out.println("match\t" + form + "\t" + n + "\t" + UTIL.isNumberMatch(cn(form), cn(n)));
            }
        }
        out.println("# emergency<TAB>number: every number of 3 to 6 digits the metadata takes for an emergency number in CN");
        for (int length = 3; length <= 6; length++) {
            int limit = (int) Math.pow(10, length);
            for (int i = limit / 10; i < limit; i++) {
                String n = Integer.toString(i);
                if (shortInfo.isEmergencyNumber(n, "CN")) out.println("emergency\t" + n);
            }
        }
    }
}
