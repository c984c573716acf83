// Every text shown on a screen, in one place: sheet, cell rectangle, wording.
#pragma once

struct Label {
    const char* sheet;  // file under Tex/
    int x, y, w, h;     // the cell
    int size;           // preferred pixel size (shrunk to fit the cell)
    const char* text;   // UTF-8
};

// clang-format off
static const Label kLabels[] = {
    // Loading screens
    {"loading_str.png",     0,   0, 320, 100, 34, "Skitterbane\n～ 害虫退治大作戦 ～"},
    {"loading_str.png",     0, 110, 224,  40, 26, "ロード中…"},
    {"loading_str.png",     0, 200, 208,  40, 20, "しばらくお待ちください"},

    // Title: click prompt, main menu, mission page, options
    {"menu_str.png",        0,   0, 256,  32, 22, "クリックしてスタート"},
    {"menu_str.png",        0,  32, 256,  32, 24, "ミッション"},
    {"menu_str.png",        0,  64, 256,  32, 24, "オプション"},
    {"menu_str.png",        0,  96, 256,  32, 24, "ゲーム終了"},
    {"menu_str.png",        0, 128, 256,  32, 24, "もどる"},
    {"menu_str.png",        0, 352, 200,  32, 24, "出撃する"},
    {"menu_str.png",      260,   0, 200,  32, 22, "BGM 音量"},
    {"menu_str.png",      260,  32, 200,  32, 22, "効果音 音量"},
    {"menu_str.png",      260,  64, 200,  32, 22, "マウス感度"},
    {"menu_str.png",      260,  96, 200,  32, 22, "初期設定に戻す"},
    {"menu_str.png",      260, 128, 200,  32, 22, "もどる"},
    // Pause
    {"menu_str.png",        0, 160, 200,  32, 26, "ポーズ"},
    {"menu_str.png",        0, 192, 200,  32, 22, "ゲームに戻る"},
    {"menu_str.png",        0, 224, 200,  32, 22, "オプション"},
    {"menu_str.png",        0, 256, 200,  32, 22, "タイトルへ戻る"},
    {"menu_str.png",        0, 288,  80,  32, 22, "はい"},
    {"menu_str.png",       80, 288,  80,  32, 22, "いいえ"},
    {"menu_str.png",        0, 320, 320,  32, 22, "タイトルへ戻りますか？"},
    // Game over
    {"menu_str.png",      260, 160, 200,  32, 22, "もう一度挑戦"},
    {"menu_str.png",      260, 192, 200,  32, 22, "タイトルへ戻る"},

    // Pause: the mission of each stage
    {"pause.png",         240,   0, 240,  32, 22, "ミッション"},
    {"pause.png",         240,  40, 240,  32, 18, "部屋の虫をすべて退治せよ"},
    {"pause.png",         240,  80, 240,  32, 18, "書斎から本を一冊見つけ"},
    {"pause.png",         240, 120, 240,  32, 18, "スタート地点まで持ち帰れ"},
    {"pause.png",         240, 160, 240,  32, 18, "ビルの虫をすべて退治し"},
    {"pause.png",         240, 200, 240,  64, 18, "屋上の扉の奥に潜む\n巨大な親玉を倒せ"},

    // HUD labels
    {"information_str.png", 250,  80,  64,  32, 20, "タイム"},
    {"information_str.png", 250, 120,  96,  32, 20, "残りの虫"},
    {"information_str.png", 250, 160,  64,  32, 20, "目標"},
    {"information_str.png", 250, 200,  64,  32, 18, "未回収"},
    {"information_str.png", 250, 240,  64,  32, 18, "回収済"},
    // Result screen
    {"information_str.png",   0,  80, 160,  40, 28, "ステージクリア"},
    {"information_str.png",   0, 130,  96,  32, 22, "退治数"},
    {"information_str.png",   0, 170,  40,  40, 28, "匹"},
    {"information_str.png",   0, 220, 200,  32, 22, "クリアタイム"},
    {"information_str.png",   0, 260, 240,  64, 44, "新記録！"},
    {"information_str.png",   0, 330, 400,  40, 24, "クリックでタイトルへ戻ります"},

    // Mission page and records
    {"misstion_str.png",    0, 130, 320, 160, 20, "ミッション１　倉庫\n\n散らかった倉庫に\n虫が住みついた。\n一匹残らず退治せよ！"},
    {"misstion_str.png",    0, 300, 320, 160, 20, "ミッション２　書斎\n\n書斎の机の上にある本を\n取ってきてほしい。\n本を持って入口まで戻れ！"},
    {"misstion_str.png",    0, 470, 320, 160, 20, "ミッション３　ビル\n\n虫の巣くうビルの屋上に\n親玉がいるらしい。\n扉を開けて親玉を倒せ！"},
    {"misstion_str.png",  350,   0, 160,  32, 24, "記録"},
    {"misstion_str.png",  350,  40, 160,  32, 20, "総退治数"},
    {"misstion_str.png",  350,  80, 224,  32, 20, "総プレイ時間"},
    {"misstion_str.png",  550,   0,  40,  40, 26, "匹"},
    {"misstion_str.png",    0,  40, 160,  32, 20, "ベストタイム"},

    // Tabs of the mission page (only their lower part shows below the screen's top edge)
    {"menu_back.png",     390,  50,  96,  40, 20, "記録"},
    {"menu_back.png",     500,  50,  96,  40, 18, "ミッション１"},
    {"menu_back.png",     500, 150,  96,  40, 18, "ミッション２"},
    {"menu_back.png",     500, 250,  96,  40, 18, "ミッション３"},
};
// clang-format on

// The title logo, drawn large at menu_str.png (0, 390) 320 x 64 over a transparent ground.
static const char* const kLogoText = "Skitterbane";
static const char* const kLogoSubText = "害虫退治大作戦";
