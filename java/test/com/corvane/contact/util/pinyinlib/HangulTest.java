package com.corvane.contact.util.pinyinlib;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.text.Normalizer;
import java.util.HashMap;
import java.util.Map;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

/** GetHanyul against the JDK's Unicode decomposition; needs no dictionary. */
class HangulTest {
    private static final int FIRST = 0xAC00;
    private static final int LAST = 0xD7A3;

    /** Leading jamo U+1100.. to the compatibility letter whose NFKD is that jamo alone. */
    private static Map<Character, Integer> compatibilityLetters() {
        Map<Character, Integer> letters = new HashMap<>();
        for (char c = 0x3131; c <= 0x318E; c++) {
            String d = Normalizer.normalize(String.valueOf(c), Normalizer.Form.NFKD);
            if (d.length() == 1) letters.putIfAbsent(d.charAt(0), (int) c);
        }
        return letters;
    }

    /** The oracle: the syllable's NFD starts with its leading jamo. */
    private static int expectedInitial(int syllable, Map<Character, Integer> letters) {
        String d = Normalizer.normalize(String.valueOf((char) syllable), Normalizer.Form.NFD);
        Integer letter = letters.get(d.charAt(0));
        assertTrue(d.length() >= 2 && letter != null, () -> "no leading letter for " + Integer.toHexString(syllable));
        return letter;
    }

    @Test
    void everySyllableGivesItsLeadingConsonant() {
        Map<Character, Integer> letters = compatibilityLetters();
        for (int code = FIRST; code <= LAST; code++) {
            assertEquals(expectedInitial(code, letters), Glyphtone.GetHanyul(code), Integer.toHexString(code));
        }
    }

    @Test
    void blockEdges() {
        Map<Character, Integer> letters = compatibilityLetters();
        for (int code = FIRST - 256; code < FIRST; code++) assertEquals(-1, Glyphtone.GetHanyul(code));
        for (int code = LAST + 1; code <= LAST + 256; code++) assertEquals(-1, Glyphtone.GetHanyul(code));
        assertEquals(0x3131, Glyphtone.GetHanyul(FIRST));
        assertEquals(0x3131, Glyphtone.GetHanyul(0xAE4B));
        assertEquals(0x3132, Glyphtone.GetHanyul(0xAE4C));
        assertEquals(0x314E, Glyphtone.GetHanyul(LAST));
        assertEquals(expectedInitial(LAST, letters), Glyphtone.GetHanyul(LAST));
    }

    @ParameterizedTest
    @ValueSource(ints = {-1, 0, 0x3131, 0x1100, 0xABFF, 0xD7A4, 0xAC00 + 0x10000, 0xAC00 - 0x10000,
        Integer.MIN_VALUE, Integer.MIN_VALUE + 0xAC00, Integer.MAX_VALUE})
    void otherCodesGiveMinusOne(int code) {
        assertEquals(-1, Glyphtone.GetHanyul(code));
    }

    @Test
    void needsNoDictionaryAndRunsOnAnyThread() throws InterruptedException {
        Glyphtone.Release();
        int[] seen = new int[1];
        Thread t = new Thread(() -> seen[0] = Glyphtone.GetHanyul(0xD558));  // 하
        t.start();
        t.join();
        assertEquals(0x314E, seen[0]);
    }
}
