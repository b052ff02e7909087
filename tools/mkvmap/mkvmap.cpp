// rv_mkvmap: writes the symbol map "vmap.map" of the linked game in the layout the crash
// report's symboliser reads, from nm's symbol table and objdump's decoded DWARF line table.
#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char kUsage[] =
    "usage: rv_mkvmap [--nm NM] [--objdump OBJDUMP] [--root DIR] PROGRAM OUTPUT\n"
    "Writes the symbol map of PROGRAM (linked with -no-pie and -g) to OUTPUT.\n"
    "Source files under DIR are named relative to it.\n";

struct Options {
  std::string nm = "nm", objdump = "objdump", root, program, output;
};

struct Segment {
  const char* name;
  const char* kind;
  uint64_t start = 0, size = 0;
  bool Holds(uint64_t a) const { return size > 0 && a >= start && a < start + size; }
};

struct Symbol {
  uint64_t address = 0;
  int segment = 0;  // 1-based
  std::string name, object;
  bool function = true;
};

struct LineRow {
  uint64_t address = 0;
  uint32_t line = 0;
  size_t file = 0;  // index into Unit::files
};

// One compilation unit of the line table: its source files and its rows.
struct Unit {
  std::string path;
  std::vector<std::string> files;  // full paths, in order of first appearance
  std::vector<LineRow> rows;
};

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

bool Run(const std::string& command, std::vector<std::string>& lines) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  std::string line;
  char chunk[4096];
  while (std::fgets(chunk, sizeof chunk, pipe)) {
    line += chunk;
    if (line.back() != '\n') continue;
    line.pop_back();
    lines.push_back(line);
    line.clear();
  }
  if (!line.empty()) lines.push_back(line);
  return pclose(pipe) == 0;
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// One word of the map: no blanks inside.
std::string Word(std::string s) {
  for (char& c : s)
    if (c == ' ' || c == '\t') c = '_';
  return s;
}

// ---------------------------------------------------------------------------------------------
// Names: the C++ name without its parameter list, return type and blanks, decorated as the
// reader expects ("?Name@@"), so that it reads back as " Name".

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

// Brackets of a demangled name, with the angle brackets of operator<, operator<< and so on left
// out of the count.
int Depth(const std::string& s, size_t i, int depth) {
  char c = s[i];
  bool operatorSign = (c == '<' || c == '>') && i >= 8 &&
                      (s.compare(i - 8, 8, "operator") == 0 ||
                       (i >= 9 && s.compare(i - 9, 9, "operator") == 0 && s[i - 1] == c) ||
                       (i >= 9 && s.compare(i - 9, 9, "operator-") == 0));
  if (operatorSign) return depth;
  if (c == '(' || c == '<') return depth + 1;
  if (c == ')' || c == '>') return depth - 1;
  return depth;
}

std::string BareName(std::string name) {
  size_t clone = name.find(" [clone ");
  if (clone != std::string::npos) name.erase(clone);
  ReplaceAll(name, "[abi:cxx11]", "");
  ReplaceAll(name, "(anonymous namespace)", "{anonymous}");
  for (bool trimmed = true; trimmed;) {
    trimmed = false;
    for (const char* q : {" const", " volatile", " &&", " &", " noexcept"})
      if (EndsWith(name, q)) {
        name.erase(name.size() - std::strlen(q));
        trimmed = true;
      }
  }
  if (!name.empty() && name.back() == ')') {  // the parameter list
    int depth = 0;
    for (size_t i = name.size(); i-- > 0;) {
      depth += name[i] == ')' ? 1 : name[i] == '(' ? -1 : 0;
      if (depth == 0) {
        name.erase(i);
        break;
      }
    }
  }
  size_t start = 0;  // after the return type of a template function
  for (int i = 0, depth = 0; i < static_cast<int>(name.size()); ++i) {
    depth = Depth(name, static_cast<size_t>(i), depth);
    if (name[static_cast<size_t>(i)] == ' ' && depth == 0) start = static_cast<size_t>(i) + 1;
  }
  name.erase(0, start);
  name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
  ReplaceAll(name, "std::__cxx11::basic_string<char,std::char_traits<char>,std::allocator<char>>",
             "std::string");
  return name;
}

std::string PublicName(const std::string& raw) {
  if (raw.rfind("_Z", 0) != 0) return raw;  // a C name stays as it is
  int status = 0;
  char* demangled = abi::__cxa_demangle(raw.c_str(), nullptr, nullptr, &status);
  if (status != 0 || !demangled) return raw;
  std::string name = BareName(demangled);
  std::free(demangled);
  return name.empty() ? raw : "?" + name + "@@";
}

// ---------------------------------------------------------------------------------------------
// Reading the program

bool ReadSegments(const Options& o, std::vector<Segment>& segments, uint64_t& entry) {
  std::vector<std::string> lines;
  if (!Run(Quote(o.objdump) + " -h -f -w " + Quote(o.program), lines)) return false;
  for (const std::string& line : lines) {
    std::vector<std::string> w = Words(line);
    if (w.size() >= 3 && w[0] == "start" && w[1] == "address")
      entry = std::strtoull(w[2].c_str(), nullptr, 16);
    if (w.size() < 4 || w[0].find_first_not_of("0123456789") != std::string::npos) continue;
    for (Segment& s : segments)
      if (w[1] == s.name) {
        s.size = std::strtoull(w[2].c_str(), nullptr, 16);
        s.start = std::strtoull(w[3].c_str(), nullptr, 16);
      }
  }
  return segments[0].size > 0;
}

int SegmentOf(const std::vector<Segment>& segments, uint64_t address) {
  for (size_t i = 0; i < segments.size(); ++i)
    if (segments[i].Holds(address)) return static_cast<int>(i) + 1;
  return 0;
}

// The functions of the code segment, and AppWin, whose address gives the load displacement.
bool ReadSymbols(const Options& o, const std::vector<Segment>& segments,
                 std::vector<Symbol>& symbols) {
  std::vector<std::string> lines;
  if (!Run(Quote(o.nm) + " -n --defined-only " + Quote(o.program), lines)) return false;
  for (const std::string& line : lines) {
    std::vector<std::string> w = Words(line);
    if (w.size() != 3 || w[1].size() != 1) continue;
    Symbol s;
    s.address = std::strtoull(w[0].c_str(), nullptr, 16);
    s.segment = SegmentOf(segments, s.address);
    char type = w[1][0];
    if (w[2] == "AppWin" && s.segment > 0) {
      s.name = "?AppWin@@3PAUWindow@@A";
      s.function = false;
    } else if (s.segment == 1 && std::strchr("tTwWiI", type)) {
      s.name = PublicName(w[2]);
    } else {
      continue;
    }
    symbols.push_back(s);
  }
  return true;
}

size_t FileIndex(Unit& unit, const std::string& path) {
  auto at = std::find(unit.files.begin(), unit.files.end(), path);
  if (at != unit.files.end()) return static_cast<size_t>(at - unit.files.begin());
  unit.files.push_back(path);
  return unit.files.size() - 1;
}

// objdump -w names the unit ("CU: path:") and each switch of file ("path:"); the rows name their
// file by its base name. A row whose file was not announced is matched by base name against the
// unit's other files once the whole unit is read.
bool ReadLines(const Options& o, std::vector<Unit>& units) {
  std::vector<std::string> lines;
  if (!Run(Quote(o.objdump) + " --dwarf=decodedline -w " + Quote(o.program), lines)) return false;
  std::vector<std::map<std::string, std::string>> known;  // per unit: base name to path
  std::string current;
  for (const std::string& line : lines) {
    if (line.rfind("CU: ", 0) == 0 && EndsWith(line, ":")) {
      units.push_back({line.substr(4, line.size() - 5), {}, {}});
      known.emplace_back();
      current = units.back().path;
      known.back()[BaseName(current)] = current;
      continue;
    }
    std::vector<std::string> w = Words(line);
    if (units.empty()) continue;
    if (w.size() == 1 && EndsWith(w[0], ":")) {
      current = w[0].substr(0, w[0].size() - 1);
      known.back()[BaseName(current)] = current;
      continue;
    }
    if (w.size() < 3 || w[2].rfind("0x", 0) != 0 || w[1] == "-") continue;
    std::string file = w[0].find('/') != std::string::npos ? w[0]
                       : BaseName(current) == w[0]         ? current
                                                           : "?" + w[0];
    Unit& unit = units.back();
    unit.rows.push_back({std::strtoull(w[2].c_str(), nullptr, 16),
                         static_cast<uint32_t>(std::strtoul(w[1].c_str(), nullptr, 10)),
                         FileIndex(unit, file)});
  }
  for (size_t u = 0; u < units.size(); ++u)
    for (std::string& file : units[u].files)
      if (file[0] == '?') {
        auto at = known[u].find(file.substr(1));
        file = at != known[u].end() ? at->second : file.substr(1);
      }
  return true;
}

// Several rows at one address: the last one is the instruction's own.
void KeepLastRowPerAddress(Unit& unit, const Segment& code) {
  std::map<uint64_t, LineRow> byAddress;
  for (const LineRow& row : unit.rows)
    if (code.Holds(row.address)) byAddress[row.address] = row;
  unit.rows.clear();
  for (const auto& [address, row] : byAddress) unit.rows.push_back(row);
}

// ---------------------------------------------------------------------------------------------
// Writing the map

// A unit's path relative to the source root. Builds that rewrite their debug paths (a compiler
// cache's base folder, a prefix map) record them relative to the build folder, which is where
// this runs.
std::string Relative(const Options& o, const std::string& recorded) {
  std::string path = recorded;
  if (!path.empty() && path[0] != '/')
    path = std::filesystem::absolute(path).lexically_normal().string();
  if (!o.root.empty() && path.rfind(o.root + "/", 0) == 0) return path.substr(o.root.size() + 1);
  return recorded;
}

std::string ObjectName(const Unit& unit) {
  return Word(BaseName(unit.path) + ".o");
}

// The unit whose rows cover an address, by the nearest row at or below it.
std::string ObjectAt(const std::vector<std::pair<uint64_t, size_t>>& starts,
                     const std::vector<Unit>& units, uint64_t address,
                     const std::string& fallback) {
  auto at = std::upper_bound(starts.begin(), starts.end(), std::make_pair(address, ~size_t{0}));
  if (at == starts.begin()) return fallback;
  return ObjectName(units[std::prev(at)->second]);
}

void WriteMap(FILE* out, const Options& o, const std::vector<Segment>& segments,
              std::vector<Symbol>& symbols, const std::vector<Unit>& units, uint64_t entry) {
  std::string program = Word(BaseName(o.program));
  std::fprintf(out, " %s\n\n Symbol map of the linked program\n\n", program.c_str());
  std::fprintf(out, " Start         Length     Name                   Class\n");
  for (size_t i = 0; i < segments.size(); ++i)
    std::fprintf(out, " %04zX:00000000 %08llXH %-23s %s\n", i + 1,
                 static_cast<unsigned long long>(segments[i].size), segments[i].name,
                 segments[i].kind);
  std::fprintf(out,
               "\n  Address         Publics by Value              Rva+Base       Lib:Object\n\n");

  std::vector<std::pair<uint64_t, size_t>> starts;  // first address of each row, and its unit
  for (size_t u = 0; u < units.size(); ++u)
    for (const LineRow& row : units[u].rows) starts.push_back({row.address, u});
  std::sort(starts.begin(), starts.end());
  for (Symbol& s : symbols) {
    const Segment& seg = segments[static_cast<size_t>(s.segment - 1)];
    std::string object = ObjectAt(starts, units, s.address, program);
    std::fprintf(out, " %04X:%08llX       %-40s %08llX %s %s\n", s.segment,
                 static_cast<unsigned long long>(s.address - seg.start), s.name.c_str(),
                 static_cast<unsigned long long>(s.address), s.function ? "f" : " ",
                 object.c_str());
  }
  // The reader skips four words after "entry": the fourth is the first block's "Line".
  std::fprintf(out, "\n entry point at        0001:%08llX\n\n",
               static_cast<unsigned long long>(entry - segments[0].start));
  for (const Unit& unit : units) {
    for (size_t f = 0; f < unit.files.size(); ++f) {
      std::vector<const LineRow*> rows;
      for (const LineRow& row : unit.rows)
        if (row.file == f) rows.push_back(&row);
      if (rows.empty()) continue;
      std::fprintf(out, " Line numbers for %s(%s) segment %s\n\n", ObjectName(unit).c_str(),
                   Word(Relative(o, unit.files[f])).c_str(), segments[0].name);
      for (size_t i = 0; i < rows.size(); ++i)
        std::fprintf(out, " %6u 0001:%08llX%s", rows[i]->line,
                     static_cast<unsigned long long>(rows[i]->address - segments[0].start),
                     i % 4 == 3 || i + 1 == rows.size() ? "\n" : "");
      std::fprintf(out, "\n");
    }
  }
}

bool ParseOptions(int argc, char** argv, Options& o) {
  std::vector<std::string> plain;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if ((a == "--nm" || a == "--objdump" || a == "--root") && i + 1 < argc) {
      (a == "--nm" ? o.nm : a == "--objdump" ? o.objdump : o.root) = argv[++i];
    } else if (a.rfind("--", 0) == 0) {
      return false;
    } else {
      plain.push_back(a);
    }
  }
  if (plain.size() != 2) return false;
  o.program = plain[0];
  o.output = plain[1];
  while (o.root.size() > 1 && o.root.back() == '/') o.root.pop_back();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, o)) {
    std::fputs(kUsage, stderr);
    return 1;
  }
  std::vector<Segment> segments = {
      {".text", "CODE"}, {".rodata", "DATA"}, {".data", "DATA"}, {".bss", "DATA"}};
  uint64_t entry = 0;
  std::vector<Symbol> symbols;
  std::vector<Unit> units;
  if (!ReadSegments(o, segments, entry) || !ReadSymbols(o, segments, symbols) ||
      !ReadLines(o, units)) {
    std::fprintf(stderr, "rv_mkvmap: cannot read %s with %s and %s\n", o.program.c_str(),
                 o.nm.c_str(), o.objdump.c_str());
    return 1;
  }
  for (Unit& unit : units) KeepLastRowPerAddress(unit, segments[0]);
  std::string temp = o.output + ".tmp";
  FILE* out = std::fopen(temp.c_str(), "w");
  if (!out) {
    std::fprintf(stderr, "rv_mkvmap: cannot write %s\n", temp.c_str());
    return 1;
  }
  WriteMap(out, o, segments, symbols, units, entry);
  if (std::fclose(out) != 0 || std::rename(temp.c_str(), o.output.c_str()) != 0) {
    std::fprintf(stderr, "rv_mkvmap: cannot write %s\n", o.output.c_str());
    return 1;
  }
  return 0;
}
