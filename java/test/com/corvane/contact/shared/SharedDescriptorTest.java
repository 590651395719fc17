package com.corvane.contact.shared;

import static org.junit.jupiter.api.Assertions.assertEquals;

import com.corvane.contact.testsupport.Asset;
import com.corvane.contact.testsupport.Asset.Region;
import com.corvane.contact.testsupport.Bytes;
import com.corvane.contact.util.phonenuminfo.Dialmark;
import com.corvane.contact.util.pinyinlib.Dict;
import com.corvane.contact.util.pinyinlib.Glyphtone;
import java.io.FileInputStream;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Random;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.concurrent.atomic.AtomicReference;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * One descriptor shared by both libraries and by the app: number lookups on
 * one thread, dictionary rounds (InitLib, a first lookup into every section,
 * Release) on another, and the app reading its own descriptor on a third,
 * which moves the file position the libraries' duplicates share. Every
 * answer must equal the one-thread answer.
 */
class SharedDescriptorTest {
    private static final int KEY = 5;
    private static final int AREAS = 40;
    private static final int SEGMENTS = 60;
    private static final int SECTIONS = 12;
    private static final int PER_SECTION = 30;
    private static final int BASE = 0x4E00;

    private static final int NUMBER_LOOKUPS = 60_000;
    private static final int DICTIONARY_ROUNDS = 600;

    @TempDir Path dir;

    @AfterEach
    void releaseBoth() {
        Dialmark.ReleaseNative();
        Glyphtone.Release();
    }

    @Test
    void answersStayRightWhileBothLibrariesAndTheAppShareOneDescriptor() throws Exception {
        Asset asset = new Asset();
        Bytes area = new Bytes();
        for (int i = 0; i < AREAS; i++) area.le32(100 + i).utf8("区" + i).crlf();
        Bytes cardtype = new Bytes();
        Bytes city = new Bytes();
        for (int i = 0; i < SEGMENTS; i++) {
            cardtype.raw(i, 1).utf8("卡" + i).crlf();
            city.raw(0, i).utf8("城" + i).crlf();
        }
        Bytes haoduan = new Bytes();
        for (int i = 0; i < SEGMENTS; i++) haoduan.haoduan(1000 + 7 * i, i, 0, i);
        asset.put(new byte[333]);
        Region areaRegion = asset.put(area.toArray());
        Region cardRegion = asset.put(cardtype.toArray());
        Region cityRegion = asset.put(city.toArray());
        Region haoduanRegion = asset.put(haoduan.toArray());
        Dict dict = new Dict(BASE);
        for (int s = 0; s < SECTIONS; s++) {
            List<byte[][]> entries = new ArrayList<>();
            for (int c = 0; c < PER_SECTION; c++) entries.add(Dict.readings("p" + s + "_" + c, "q" + s + "_" + c));
            dict.section(BASE + s * 100, entries);
        }
        Region dictRegion = asset.put(dict.build());
        Path file = asset.writeTo(dir.resolve("shared.dat"));

        try (FileInputStream app = new FileInputStream(file.toFile())) {
            int[] registered = {
                Dialmark.initFileHandlerNative(Dialmark.KIND_AREA, app.getFD(), areaRegion.offset(),
                        areaRegion.length(), 0),
                Dialmark.initFileHandlerNative(Dialmark.KIND_CARDTYPE, app.getFD(), cardRegion.offset(),
                        cardRegion.length(), 0),
                Dialmark.initFileHandlerNative(Dialmark.KIND_CITY, app.getFD(), cityRegion.offset(),
                        cityRegion.length(), 0),
                Dialmark.initFileHandlerNative(Dialmark.KIND_HAODUAN, app.getFD(), haoduanRegion.offset(),
                        haoduanRegion.length(), KEY),
            };
            assertEquals("[0, 0, 0, 0]", Arrays.toString(registered));

            // The questions and their one-thread answers.
            List<String> numbers = new ArrayList<>();
            List<String> numberAnswers = new ArrayList<>();
            for (int i = 0; i < AREAS; i++) {
                String q = "0" + (100 + i);
                numbers.add(q);
                numberAnswers.add(Dialmark.seachPhoneNumNative(q));
            }
            for (int i = 0; i < SEGMENTS; i++) {
                String q = "139" + (1000 + 7 * i) + "0000";
                numbers.add(q);
                numberAnswers.add(Arrays.toString(Dialmark.seachMobileNumNative(q, KEY)));
            }
            int[] codes = new int[SECTIONS * 2];
            for (int s = 0; s < SECTIONS; s++) {
                codes[2 * s] = BASE + s * 100;
                codes[2 * s + 1] = BASE + s * 100 + PER_SECTION - 1;
            }
            assertEquals(0, Glyphtone.InitLib(app.getFD(), dictRegion.intOffset(), dictRegion.intLength()));
            String[] readingAnswers = new String[codes.length];
            for (int i = 0; i < codes.length; i++) readingAnswers[i] = Arrays.toString(Glyphtone.GetPinyinStr(codes[i]));
            Glyphtone.Release();
            assertEquals("[p3_0, q3_0]", readingAnswers[6]);
            assertEquals("城7", numberAnswers.get(AREAS + 7).split(", ")[1].replace("]", ""));

            long[] numberWrong = {0};
            long[] initRefused = {0};
            long[] readingsWrong = {0};
            long[] readingsAsked = {0};
            AtomicBoolean done = new AtomicBoolean();
            AtomicReference<Throwable> failure = new AtomicReference<>();
            Thread numberThread = new Thread(() -> {
                for (int n = 0; n < NUMBER_LOOKUPS; n++) {
                    int i = n % numbers.size();
                    String q = numbers.get(i);
                    String a = i < AREAS ? Dialmark.seachPhoneNumNative(q)
                                         : Arrays.toString(Dialmark.seachMobileNumNative(q, KEY));
                    if (!a.equals(numberAnswers.get(i))) numberWrong[0]++;
                }
            });
            Thread dictionaryThread = new Thread(() -> {
                try {
                    for (int r = 0; r < DICTIONARY_ROUNDS; r++) {
                        if (Glyphtone.InitLib(app.getFD(), dictRegion.intOffset(), dictRegion.intLength()) != 0) {
                            initRefused[0]++;
                        }
                        for (int i = 0; i < codes.length; i++) {
                            readingsAsked[0]++;
                            if (!Arrays.toString(Glyphtone.GetPinyinStr(codes[i])).equals(readingAnswers[i])) {
                                readingsWrong[0]++;
                            }
                        }
                        Glyphtone.Release();
                    }
                } catch (IOException e) {
                    failure.set(e);
                }
            });
            Thread appThread = new Thread(() -> {
                FileChannel channel = app.getChannel();
                ByteBuffer buf = ByteBuffer.allocate(64);
                Random random = new Random(1);
                try {
                    while (!done.get()) {
                        channel.position(random.nextInt((int) channel.size()));
                        buf.clear();
                        channel.read(buf);
                    }
                } catch (IOException e) {
                    failure.set(e);
                }
            });
            appThread.start();
            numberThread.start();
            dictionaryThread.start();
            numberThread.join();
            dictionaryThread.join();
            done.set(true);
            appThread.join();
            if (failure.get() != null) throw new AssertionError(failure.get());

            System.out.printf("shared descriptor: %d of %d number lookups wrong, %d of %d InitLib refused, "
                    + "%d of %d readings wrong%n", numberWrong[0], NUMBER_LOOKUPS, initRefused[0],
                    DICTIONARY_ROUNDS, readingsWrong[0], readingsAsked[0]);
            assertEquals("0 0 0", numberWrong[0] + " " + initRefused[0] + " " + readingsWrong[0]);
        }
    }
}
