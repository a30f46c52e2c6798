#pragma once
// Text like that of real notes for the benchmarks: words drawn at random from a vocabulary of
// 30,000 made-up words, in sentences and lines. Deflate keeps about 60 % of it, as with real notes.

#include <cstddef>
#include <random>
#include <string>
#include <vector>

class CBenchText
{
public:
    explicit CBenchText(unsigned seed = 7) : m_rng(seed)
    {
        std::mt19937 words(1234);
        std::uniform_int_distribution<int> length(2, 11), letter('a', 'z');
        m_words.reserve(30000);
        for (int i = 0; i < 30000; ++i) {
            std::string word(size_t(length(words)), ' ');
            for (char& c : word)
                c = char(letter(words));
            m_words.push_back(word);
        }
    }

    // About bytes of text: the last word is cut at the size.
    std::string Make(size_t bytes)
    {
        std::string text;
        text.reserve(bytes + 16);
        bool sentenceStart = true;
        while (text.size() < bytes) {
            std::string word = m_words[m_rng() % m_words.size()];
            if (sentenceStart)
                word[0] = char(word[0] - 'a' + 'A');
            text += word;
            const unsigned roll = m_rng() % 100;
            sentenceStart = roll < 10;
            text += roll < 3 ? ".\r\n" : roll < 10 ? ". " : roll < 14 ? ", " : " ";
        }
        text.resize(bytes);
        return text;
    }

    // About bytes of note text with a font command every 200 bytes or so.
    std::string MakeFormatted(size_t bytes)
    {
        std::string text;
        text.reserve(bytes + 64);
        while (text.size() < bytes) {
            text += "\x01" "F12J:-" "\x02";
            text += Make(180);
            text += "\x01" "F---B:-" "\x02";
        }
        return text;
    }

private:
    std::mt19937 m_rng;
    std::vector<std::string> m_words;
};
