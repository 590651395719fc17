package com.corvane.contact.kit;

import static org.junit.jupiter.api.Assertions.assertEquals;

import com.corvane.contact.util.phonenuminfo.NumberLocator;
import com.corvane.contact.util.pinyinlib.PinyinNames;
import com.corvane.contact.util.pinyinlib.PinyinNames.Style;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import org.junit.jupiter.api.Test;

/** Both libraries through the kit from several threads at once: the answers of one thread alone. */
class ThreadsTest extends RegisteredData {
    static String answers() {
        StringBuilder b = new StringBuilder();
        for (String[] row : DefaultData.cases("number-forms.tsv", 10)) b.append(NumberLocator.locate(row[0])).append('\n');
        for (String[] row : DefaultData.cases("names.tsv", 5)) {
            String name = row[1];
            b.append(PinyinNames.toPinyin(name, Style.TONE_NUMBER, " ")).append(PinyinNames.sortKey(name))
                    .append(PinyinNames.searchKey(name).matches(row[2])).append('\n');
        }
        return b.toString();
    }

    @Test
    void manyThreadsAnswerAsOne() throws Exception {
        String alone = answers();
        ExecutorService pool = Executors.newFixedThreadPool(8);
        try {
            List<Future<String>> runs = new ArrayList<>();
            for (int i = 0; i < 32; i++) runs.add(pool.submit(ThreadsTest::answers));
            for (Future<String> run : runs) assertEquals(alone, run.get());
        } finally {
            pool.shutdown();
        }
    }
}
