// The three languages. The sources are UTF-8; German goes to code page 437 and Polish to the
// Mazovia page, the pages the fonts are drawn in.
#include "session/language.h"

#include "platform/host/common/codepage.h"

LanguageTexts texts;

namespace {

struct Table {
  const char* modeNames[5];
  const char* selectorTitle;
  const char* autosaveName;
  const char* quickSaveName;
  const char* refusals[3];
  int refusalWidths[3];
  const char* menu[kMenuTextCount];
};

#define RV_EMPTY10(s) s, s, s, s, s, s, s, s, s, s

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
     RV_EMPTY10("- empty -"),
     "Cancel",
     "Game controls",
     "Walk speed",
     "Talk interruption",
     "Dialogue subtitles",
     "Main menu",
     "Audio controls",
     "Music volume",
     "SFX volume",
     "Talking volume",
     "Are you sure you want to quit playing=?",
     " Yes",
     " No",
     "About game",
     "Start a new game",
     "Show bullet",
     "Reverse stereo",
     "OPEN ERROR:|",
     "WRITE ERROR=!",
     "READ ERROR=!",
     " REPEAT",
     "  QUIT",
     "Decrease music volume during dialogue",
     "Pseudo surround music"}};

const Table kGerman = {{"Gehe zu, Sprechen", "Nehmen", "Schlagen", "Betrachten", "Waffe"},
                       "/3AUSWAHL",
                       "AUTOSAVE",
                       "Schnellspeichern",
                       {"So wird das wohl nichts.",
                        "Damit lässt sich bestimmt etwas Besseres anfangen.", "Keine gute Idee."},
                       {220, 275, 150},
                       {"/2- Rook Vantell -",
                        "Spiel laden",
                        "Spiel speichern",
                        "Spielsteuerung",
                        "Toneinstellungen",
                        "Spiel beenden",
                        "Weiterspielen",
                        "Welches Spiel möchten Sie laden=?",
                        "Speicherplatz wählen:",
                        RV_EMPTY10("- leer -"),
                        "Abbrechen",
                        "Spielsteuerung",
                        "Gehgeschwindigkeit",
                        "Gespräche unterbrechen",
                        "Untertitel",
                        "Hauptmenü",
                        "Toneinstellungen",
                        "Musiklautstärke",
                        "Effektlautstärke",
                        "Sprachlautstärke",
                        "Wollen Sie das Spiel wirklich beenden=?",
                        " Ja",
                        " Nein",
                        "Über das Spiel",
                        "Neues Spiel starten",
                        "Auswahlrad zeigen",
                        "Stereo vertauschen",
                        "ÖFFNUNGSFEHLER:|",
                        "SCHREIBFEHLER=!",
                        "LESEFEHLER=!",
                        " NOCHMAL",
                        "  ENDE",
                        "Musik bei Gesprächen leiser",
                        "Pseudo-Surround-Musik"}};

const Table kPolish = {
    {"Wskaźnik", "Zabierz", "Uderz", "Sprawdź", "Colt"},
    "/3WYBIERZ",
    "AUTO - ZAPIS",
    "Szybki Zapis",
    {"Nie mogę tego tu zostawić.", "To jeszcze może się przydać.", "Bardzo głupi pomysł."},
    {245, 265, 185},
    {"/2- Rook Vantell -",
     "Wczytaj grę",
     "Zapisz grę",
     "Sterowanie",
     "Dźwięk",
     "Zakończ grę",
     "Wróć do gry",
     "Którą grę chcesz wczytać=?",
     "Wybierz miejsce zapisu:",
     RV_EMPTY10("- puste -"),
     "Anuluj",
     "Sterowanie",
     "Szybkość chodzenia",
     "Przerywanie rozmów",
     "Napisy dialogów",
     "Menu główne",
     "Dźwięk",
     "Głośność muzyki",
     "Głośność efektów",
     "Głośność mowy",
     "Czy na pewno chcesz zakończyć grę=?",
     " Tak",
     " Nie",
     "O grze",
     "Nowa gra",
     "Pokaż kółko",
     "Odwróć stereo",
     "BŁĄD OTWARCIA:|",
     "BŁĄD ZAPISU=!",
     "BŁĄD ODCZYTU=!",
     " PONÓW",
     "  WYJDŹ",
     "Ścisz muzykę podczas rozmów",
     "Muzyka pseudo surround"}};

#undef RV_EMPTY10

}  // namespace

void SetLanguageTexts(char letter) {
  const Table& t = letter == 'D' ? kGerman : letter == 'P' ? kPolish : kEnglish;
  host::CodePage page = letter == 'P' ? host::CodePage::Mazovia : host::CodePage::Cp437;
  auto in = [&](const char* s) { return host::FromUtf8(page, s); };
  for (int i = 0; i < 5; ++i) texts.modeNames[i] = in(t.modeNames[i]);
  texts.selectorTitle = in(t.selectorTitle);
  texts.autosaveName = in(t.autosaveName);
  texts.quickSaveName = in(t.quickSaveName);
  for (int i = 0; i < 3; ++i) {
    texts.refusals[i] = in(t.refusals[i]);
    texts.refusalWidths[i] = t.refusalWidths[i];
  }
  for (int i = 0; i < kMenuTextCount; ++i) texts.menu[i] = in(t.menu[i]);
}
