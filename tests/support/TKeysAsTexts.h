#pragma once
// While it lives, the program's language is one whose every text is its own key ("cSTrack"
// reads "cSTrack"), made from the English file: a caption then tells which key it came from,
// and a key the English file lacks shows empty. English is loaded again afterwards.

#include <QTemporaryDir>

namespace krvtest {

class TKeysAsTexts
{
public:
    TKeysAsTexts();
    ~TKeysAsTexts();
    TKeysAsTexts(const TKeysAsTexts &) = delete;
    TKeysAsTexts &operator=(const TKeysAsTexts &) = delete;

private:
    QTemporaryDir FFolder;
};

} // namespace krvtest
