// The three languages. The sources are UTF-8; German goes to code page 437 and Polish to the
// Mazovia page, the pages the fonts are drawn in.
#include "session/language.h"

#include "platform/host/common/codepage.h"

// The strings every caller reads; they stay empty until SetLanguageTexts fills them, and a later
// call replaces each one.
LanguageTexts texts;

namespace {

// One language's texts in UTF-8, in the same layout as LanguageTexts, so SetLanguageTexts can copy
// them slot by slot; the widths are plain numbers and are copied unchanged.
struct Table {
  const char* modeNames[5];
  const char* selectorTitle;
  const char* autosaveName;
  const char* quickSaveName;
  const char* refusals[3];
  int refusalWidths[3];
  // The initializers must follow the MenuText numbering exactly: nine texts fill slots 0 to 8,
  // RV_EMPTY10 fills 9 to 18, and so "Cancel" lands on kMenuCancel (19). One text missing or added
  // shifts every later slot.
  const char* menu[kMenuTextCount];
};

// Ten copies of its argument, for the ten save-position slots that begin at kMenuEmptySlot0 (9).
#define RV_EMPTY10(s) s, s, s, s, s, s, s, s, s, s

// The refusal widths pair with the refusals by index; for example the width 80 belongs to "Bad
// idea.".
const Table kEnglish = {
    {"Pointer", "Take", "Hit", "Examine", "Colt"},
    "/3SELECT",
    "AUTOSAVE",
    "Quick Save",
    {"That won't get me anywhere.", "I could do something better with that.", "Bad idea."},
    {280, 275, 80},
    {"/2- Rook Vantell -",
     "Load a game",
     "Save the game",
     "Game controls",
     "Audio controls",
     "Quit playing",
     "Resume game",
     "Which game would you like to reload=?",
     "Select position to save to:",
     RV_EMPTY10(""),
     "Cancel",
     "Game controls",
     "Walk speed",
     "Talk interruption",
     "Dialogue subtitles",
     "On",
     "Off",
     "Main menu",
     "Audio controls",
     "Music volume",
     "SFX volume",
     "Talking volume",
     "Are you sure you want to quit playing=?",
     " Yes ",
     " No ",
     "About game",
     "Ok",
     "Start a new game",
     "Show bullet",
     "Reverse stereo",
     "OPEN ERROR:|",
     "WRITE ERROR=!",
     "READ ERROR=!",
     " REPEAT ",
     "  QUIT  ",
     "Decrease music volume during dialogue",
     "Pseudo surround music"}};

// The same slot order as kEnglish. The umlauts and ß reach the fonts only through the conversion
// to code page 437 in SetLanguageTexts.
const Table kGerman = {{"Gehe zu, Sprechen", "Nehmen", "Schlagen", "Betrachten", "Waffe"},
                       "/3AUSWAHL",
                       "AUTOSAVE",
                       "Schnellspeichern",
                       {"So wird das wohl nichts.",
                        "Damit lässt sich bestimmt etwas Besseres anfangen.", "Keine gute Idee."},
                       {220, 275, 150},
                       {"/2- Rook Vantell -",
                        "Spiel laden",
                        "Aktuelles Spiel speichern",
                        "Spielsteuerung",
                        "Audio-Steuerung",
                        "Spiel beenden",
                        "Spiel fortsetzen",
                        "Welches Spiel möchten Sie laden=?",
                        "Wählen Sie eine Speicherposition für:",
                        RV_EMPTY10(""),
                        "Abbruch",
                        "Spielsteuerung",
                        "Laufgeschwindigkeit",
                        "Sprachunterbrechung",
                        "Dialogtext",
                        "An",
                        "Aus",
                        "Hauptmenü",
                        "Audio-Steuerung",
                        "Musiklautstärke",
                        "SFX Lautstärke",
                        "Sprachausgabe Lautstärke",
                        "Sind Sie sicher, daß Sie nicht mehr spielen möchten=?",
                        " Ja ",
                        " Nein ",
                        "Spiel-Info",
                        "Ok",
                        "Neues Spiel beginnen",
                        "Patrone zeigen",
                        "Stereo umkehren",
                        "FEHLER BEIM ÖFFNEN DER DATEI:|",
                        "SCHREIBFEHLER=!",
                        "LESEFEHLER=!",
                        "WIEDERHOLEN",
                        " ABBRECHEN ",
                        "Leisere Musik beim Dialog",
                        "Pseudo-Surround Musik"}};

// The same slot order as kEnglish; its letters with diacritics are converted to the Mazovia page,
// not to code page 437.
const Table kPolish = {
    {"Wskaźnik", "Zabierz", "Uderz", "Sprawdź", "Colt"},
    "/3WYBIERZ",
    "AUTO - ZAPIS",
    "Szybki Zapis",
    {"Nie mogę tego tu zostawić.", "To jeszcze może się przydać.", "Bardzo głupi pomysł."},
    {245, 265, 185},
    {"/2- Rook Vantell -",
     "Załaduj grę",
     "Zapisz aktualną grę",
     "Opcje gry",
     "Opcje audio",
     "Zakończ grę",
     "Wróć do gry",
     "Którą grę chcesz załadować=?",
     "Wybierz pozycję do zapisu:",
     RV_EMPTY10(""),
     "Anuluj",
     "Opcje gry",
     "Szybkość chodu",
     "Przerywanie mowy",
     "Pokazać teksty",
     "Tak",
     "Nie",
     "Menu główne",
     "Opcje Audio",
     "Głośność muzyki",
     "Głośność efektów",
     "Głośność mowy",
     "Czy na pewno chcesz zakończyć grę=?",
     " Tak ",
     " Nie ",
     "O grze",
     "Ok",
     "Wznów demo",
     "Pokazać nabój",
     "Zamienić kanały stereo",
     "BŁĄD OTWARCIA PLIKU:|",
     "BŁĄD PODCZAS ZAPISU=!",
     "BŁĄD PODCZAS ODCZYTU=!",
     "POWTÓRZ",
     "ZAKOŃCZ",
     "Ściszać muzykę podczas dialogów",
     "Pseudo surround muzyki"}};

#undef RV_EMPTY10

}  // namespace

// Picks a table and passes each string through host::FromUtf8 into the page the fonts use. For
// example 'D' gives kGerman in Cp437 and 'P' gives kPolish in Mazovia; 'E' or any other letter
// gives kEnglish, which also goes through Cp437.
void SetLanguageTexts(char letter) {
  const Table& t = letter == 'D' ? kGerman : letter == 'P' ? kPolish : kEnglish;
  host::CodePage page = letter == 'P' ? host::CodePage::Mazovia : host::CodePage::Cp437;
  // The lambda captures page by reference, so every conversion below uses the page chosen on the
  // line above.
  auto in = [&](const char* s) { return host::FromUtf8(page, s); };
  for (int i = 0; i < 5; ++i) texts.modeNames[i] = in(t.modeNames[i]);
  texts.selectorTitle = in(t.selectorTitle);
  texts.autosaveName = in(t.autosaveName);
  texts.quickSaveName = in(t.quickSaveName);
  for (int i = 0; i < 3; ++i) {
    texts.refusals[i] = in(t.refusals[i]);
    texts.refusalWidths[i] = t.refusalWidths[i];
  }
  // All kMenuTextCount slots are converted, the ten empty ones included, so no slot keeps an
  // earlier language's text.
  for (int i = 0; i < kMenuTextCount; ++i) texts.menu[i] = in(t.menu[i]);
}
