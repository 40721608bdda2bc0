// A double-byte code page for the tests, shaped as code page 932 is: lead
// bytes 81-9F and E0-FC, trail bytes that may be a backslash or a letter,
// and with upper-casing the letters a-z and the fullwidth letters ａ-ｚ
// (82 81-82 9A to 82 60-82 79). The texts below are written in its bytes.
#pragma once

#include "platform/textfold.h"

inline TextFold CodePage932(bool upper)
{
    TextFold fold;
    IdentityFold(&fold);
    for (int lead = 0x81; lead <= 0xFC; lead++)
        if (lead <= 0x9F || lead >= 0xE0)
            MarkLeadByte(&fold, static_cast<unsigned char>(lead));
    if (!upper)
        return fold;
    for (int c = 'a'; c <= 'z'; c++)
        fold.single[c] = static_cast<unsigned char>(c - 'a' + 'A');
    for (int trail = 0x81; trail <= 0x9A; trail++)
        FoldPair(&fold, 0x82, static_cast<unsigned char>(trail),
                 static_cast<uint16_t>(0x8200 | (trail - 0x21)));
    return fold;
}

// The characters the tests use, in code page 932.
#define TOKYO "\x93\x8c\x8b\x9e\x93\x73"          // 東京都: 東 93 8C, 京 8B 9E, 都 93 73
#define MEETING "\x89\xef\x8b\x63"                // 会議: 議 8B 63, its trail byte is c
#define GENERAL_MEETING "\x91\x8d\x89\xef"        // 総会
#define PAPERS "\x8e\x91\x97\xbf"                 // 資料: 資 8E 91, 料 97 BF
#define SEND "\x91\x97"                           // 送: the trail of 資 and the lead of 料
#define TIE "\x8c\x8b"                            // 結: the trail of 東 and the lead of 京
#define LIST "\x88\xea\x97\x97"                   // 一覧
#define TABLE "\x95\x5c"                          // 表: its trail byte is a backslash
#define SO "\x83\x5c"                             // ソ: the same
#define SAY "\x90\x5c"                            // 申: the same
#define A_KANA "\x83\x41"                         // ア: its trail byte is A
#define DI_KANA "\x83\x61"                        // ヂ: its trail byte is a
#define FULL_ABC_LOWER "\x82\x81\x82\x82\x82\x83" // ａｂｃ
#define FULL_ABC "\x82\x60\x82\x61\x82\x62"       // ＡＢＣ: the trail of Ｂ is a
#define HALF_A "\xb1"                             // ｱ, a one-byte katakana
#define STOP "\x81\x42"                           // 。
// 東京都の会議資料。一覧表とメモ帳。
#define NOTE_TEXT                                                                                  \
    TOKYO "\x82\xcc" MEETING PAPERS STOP LIST TABLE "\x82\xc6\x83\x81\x83\x82\x92\xa0" STOP
