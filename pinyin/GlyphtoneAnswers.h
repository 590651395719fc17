// The one-element answers of Glyphtone.GetPinyinStr that are no reading:
// the bridge returns them, the data tool prints them, Glyphtone.java names
// them NOT_INITIALISED and NOT_FOUND.
#ifndef PINYIN_GLYPHTONEANSWERS_H_
#define PINYIN_GLYPHTONEANSWERS_H_

// No dictionary is loaded (before InitLib or after Release).
constexpr char kAnswerNotInitialised[] = "please call InitLib";
// The character is not in the dictionary, or the dictionary was rejected.
constexpr char kAnswerNotFound[] = "error";

#endif  // PINYIN_GLYPHTONEANSWERS_H_
