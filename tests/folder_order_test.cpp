// The folders' one-way order, read from what is written: every #include in a folder's sources
// and every target its CMake files link or reach must lie in the folder itself or below it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// "vexlo" stands for the kit's public header alone (kit/include/vexlo): all that the game's
// folders and a kit program may see of the kit.
const std::set<std::string> EVERYTHING = {"platform", "vexlo", "kit",      "world", "city",
                                          "aircraft", "game",  "tools",    "app",   "data",
                                          "examples", "docs",  "packaging"};

// What each folder may use besides itself: platform <- kit <- world <- city, aircraft <- game
// <- tools, app; the tests and benchmarks over all of them.
const std::map<std::string, std::set<std::string>> MAY_USE = {
    {"platform", {}},
    {"kit", {"vexlo", "platform"}},
    {"world", {"vexlo"}},
    {"city", {"vexlo", "world"}},
    {"aircraft", {"vexlo", "world"}},
    {"game", {"vexlo", "world", "city", "aircraft"}},
    {"tools", {"vexlo", "kit", "platform", "world", "city", "aircraft", "game"}},
    {"app", {"vexlo", "kit", "platform", "world", "city", "aircraft", "game", "data"}},
    {"data", {}},
    {"examples", {"vexlo", "kit"}},
    {"docs", {"vexlo", "kit"}},
    {"packaging", {}},
    {"tests", EVERYTHING},
    {"bench", EVERYTHING},
};

// One use of a folder, where it is written.
struct Use {
  std::string where;  // file:line
  std::string what;   // the include or the target
  // "vexlo" where the kit's public header alone is used, and "kit" for the rest of the kit; the
  // rules treat the two as different folders.
  std::string folder;
};

// A folder may use itself; otherwise its row in MAY_USE decides. For game the row holds "vexlo"
// but not "kit", so the public header passes and the kit's inner headers do not. A folder without
// a row may use nothing but itself.
bool may_use(const std::string& user, const std::string& used) {
  if (used == user || (user == "kit" && used == "vexlo")) return true;
  const auto it = MAY_USE.find(user);
  return it != MAY_USE.end() && it->second.count(used) > 0;
}

// The uses among these that point up or across, as readable lines.
std::vector<std::string> faults(const std::string& user, const std::vector<Use>& uses) {
  std::vector<std::string> out;
  for (const Use& u : uses) {
    if (!may_use(user, u.folder)) {
      out.push_back(u.where + ": " + u.what + " (" + user + " may not use " + u.folder + ")");
    }
  }
  return out;
}

// The folder an include names: the first part of its path, the public header as "vexlo"; a
// relative path is followed from the including file (file_path: relative to the source root).
// Empty for an include of a system header or of the including file's own folder.
std::string included_folder(const std::string& include, const fs::path& file_path,
                            const std::set<std::string>& folders) {
  // Works on the path's text alone, without looking at the disk, so the written fixtures need no
  // real files.
  fs::path path(include);
  if (include.find("..") != std::string::npos) {
    // For "../city/city.h" included from aircraft/x.cpp this joins to aircraft/../city/city.h and
    // normalizes to city/city.h, so the first part is "city". It depends on file_path being
    // relative to the source root: an absolute one would not begin with a folder's name.
    path = (file_path.parent_path() / path).lexically_normal();
  }
  const std::string first = path.begin() == path.end() ? "" : path.begin()->string();
  // Asked before the set of folders, because the public header lies inside the kit and "vexlo" is
  // no top-level folder there.
  if (first == "vexlo") return "vexlo";
  // A bare name such as "menus.h" or a system path such as gtk/gtk.h has a first part that is no
  // folder, so it comes back empty and is not judged.
  return folders.count(first) > 0 ? first : "";
}

// Reads the text line by line and keeps the includes that name a folder. Whether the use is
// allowed is left to faults().
std::vector<Use> includes_of(const std::string& text, const fs::path& file_path,
                             const std::set<std::string>& folders) {
  // Anchored at the start of the line, so an include written after // does not match, while blanks
  // before and after the # are accepted. Both quoted and angled forms count, since the public
  // header is included with angle brackets.
  static const std::regex INCLUDE(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
  std::vector<Use> uses;
  std::istringstream in(text);
  std::string line;
  // The count goes up in the loop's header, so lines skipped by continue are counted too and the
  // reported number stays that of the file.
  for (int number = 1; std::getline(in, line); ++number) {
    std::smatch m;
    if (!std::regex_search(line, m, INCLUDE)) continue;
    const std::string folder = included_folder(m[1], file_path, folders);
    if (!folder.empty()) {
      uses.push_back({file_path.string() + ":" + std::to_string(number), m[1], folder});
    }
  }
  return uses;
}

// A CMake file's commands, comments removed, each with its line and its arguments.
struct Command {
  std::string name;
  int line;
  std::vector<std::string> args;
};

// Works in two passes: the first copies the text without its comments, the second finds the
// commands in that copy. This way a command that is commented out is not taken for a real one.
std::vector<Command> commands_of(const std::string& text) {
  std::string code;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A quote mark after a backslash is part of the string and does not open or close it.
    if (c == '"' && (i == 0 || text[i - 1] != '\\')) quoted = !quoted;
    // A # inside quotes is text, not a comment, and must stay in the argument.
    if (c == '#' && !quoted) {
      while (i < text.size() && text[i] != '\n') ++i;
      // The inner loop stops on the newline and the outer loop then steps past it, so it is put
      // back here. Without it the lines after a comment would be counted too low and two lines
      // would run together.
      if (i < text.size()) code += '\n';
      continue;
    }
    code += c;
  }
  // The argument part may run over several lines but holds no parentheses itself.
  static const std::regex COMMAND(R"(([A-Za-z_][A-Za-z0-9_]*)\s*\(([^()]*)\))");
  std::vector<Command> out;
  for (auto it = std::sregex_iterator(code.begin(), code.end(), COMMAND);
       it != std::sregex_iterator(); ++it) {
    Command c;
    c.name = (*it)[1];
    // The line is one more than the newlines before the command's name: with two lines ahead of
    // it, 1 + 2 = 3. This holds because removing comments kept their newlines.
    c.line = 1 + static_cast<int>(std::count(code.begin(), code.begin() + it->position(), '\n'));
    // Arguments are split at blanks and newlines, so a quoted string with blanks in it arrives as
    // several arguments.
    std::istringstream args((*it)[2].str());
    for (std::string a; args >> a;) {
      // Takes the quotes off, so that "zk_tools" in quotes is found under the same name as
      // zk_tools without them. The size check leaves a lone quote mark as it is.
      if (a.size() >= 2 && a.front() == '"' && a.back() == '"') a = a.substr(1, a.size() - 2);
      c.args.push_back(a);
    }
    out.push_back(c);
  }
  return out;
}

// Every target a CMake file defines, by name: the folder that defines it. The kit's one
// interface-only library is its public header.
void add_targets(const std::string& text, const std::string& folder,
                 std::map<std::string, std::string>& targets) {
  for (const Command& c : commands_of(text)) {
    // A name built from a variable is passed over, because its final text is not known here.
    if ((c.name == "add_library" || c.name == "add_executable") && !c.args.empty() &&
        c.args[0].find("${") == std::string::npos) {
      // Exactly two arguments, the name and INTERFACE, mean a library declared without sources. An
      // alias has three arguments and so counts for the folder that declares it.
      const bool header_only = c.args.size() == 2 && c.args[1] == "INTERFACE";
      targets[c.args[0]] = folder == "kit" && header_only ? "vexlo" : folder;
    }
  }
}

// The folders a CMake file uses: the targets it links (its variables' values followed), the
// folders whose headers it makes reachable, and include directories written as paths.
std::vector<Use> links_of(const std::string& text, const std::string& file_path,
                          const std::map<std::string, std::string>& targets,
                          const std::set<std::string>& folders) {
  // Words that target_link_libraries takes between the targets; they say how to link and name no
  // target.
  static const std::set<std::string> KEYWORDS = {"PUBLIC",      "PRIVATE",      "INTERFACE",
                                                 "LINK_PUBLIC", "LINK_PRIVATE", "debug",
                                                 "optimized",   "general"};
  // Captures the folder right after the source directory: ${CMAKE_SOURCE_DIR}/game gives "game".
  static const std::regex FOLDER_PATH(
      R"((?:CMAKE_SOURCE_DIR\}|PROJECT_SOURCE_DIR\}|folder_include)/([A-Za-z0-9_]+))");
  // Lives for one file's text: a variable set in another CMake file is unknown here and adds no
  // items.
  std::map<std::string, std::vector<std::string>> variables;
  std::vector<Use> uses;
  // Commands are taken in the order written, so a link sees the values its variables have been
  // given up to that point. Conditions are not evaluated: commands in every branch count.
  for (const Command& c : commands_of(text)) {
    const std::string where = file_path + ":" + std::to_string(c.line);
    if (c.name == "set" && !c.args.empty()) {
      // Replaces the earlier value, as set does; with a name and no values the variable becomes
      // empty.
      variables[c.args[0]].assign(c.args.begin() + 1, c.args.end());
    } else if (c.name == "list" && c.args.size() >= 2 && c.args[0] == "APPEND") {
      variables[c.args[1]].insert(variables[c.args[1]].end(), c.args.begin() + 2, c.args.end());
    } else if (c.name == "target_link_libraries" && !c.args.empty()) {
      std::vector<std::string> items;
      // Starts at 1 because the first argument is the target being linked, not one that it uses.
      for (size_t i = 1; i < c.args.size(); ++i) {
        const std::string& a = c.args[i];
        // For ${PARTS}, eight characters long, substr(2, 5) gives PARTS. One level is followed: a
        // reference inside the variable's value stays as text and matches no target.
        if (a.size() > 3 && a.rfind("${", 0) == 0 && a.back() == '}') {
          const auto v = variables.find(a.substr(2, a.size() - 3));
          if (v != variables.end()) items.insert(items.end(), v->second.begin(), v->second.end());
        } else if (KEYWORDS.count(a) == 0) {
          items.push_back(a);
        }
      }
      for (const std::string& item : items) {
        // Names that no folder of the tree defines, such as PkgConfig::GTK3, are outside libraries
        // and not subject to the order.
        const auto t = targets.find(item);
        if (t != targets.end()) uses.push_back({where, "links " + item, t->second});
      }
    } else if (c.name == "zk_folder_include" && c.args.size() >= 3) {
      // The third argument is the folder reached, after the target and the PUBLIC or PRIVATE word.
      uses.push_back({where, "reaches " + c.args[2] + "/", c.args[2]});
    } else if (c.name == "target_include_directories") {
      for (const std::string& a : c.args) {
        std::smatch m;
        // Paths to places that are not folders of the build are dropped here.
        if (std::regex_search(a, m, FOLDER_PATH) && folders.count(m[1]) > 0) {
          const std::string folder = m[1];
          uses.push_back(
              {where, "includes " + a,
               folder == "kit" && a.find("/include") != std::string::npos ? "vexlo" : folder});
        }
      }
    }
  }
  return uses;
}

// A file that cannot be opened gives an empty string, and so no uses and no error.
std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool is_source(const fs::path& path) {
  static const std::set<std::string> EXTENSIONS = {".h", ".hpp", ".c", ".cc", ".cpp"};
  return EXTENSIONS.count(path.extension().string()) > 0;
}

bool is_cmake(const fs::path& path) {
  return path.filename() == "CMakeLists.txt" || path.extension() == ".cmake";
}

// The source tree as the build sees it: its folders (each top-level folder with a CMake file)
// and, per folder, what its files use.
struct Tree {
  std::set<std::string> folders;
  // Looking up a folder for one of its files creates its entry, so a folder can be present with an
  // empty list.
  std::map<std::string, std::vector<Use>> includes;
  std::map<std::string, std::vector<Use>> links;
};

// Goes over the tree in steps that build on each other: the folders, their files, all targets, and
// last the uses, which need both the folders and the targets. The CMake file at the root itself is
// not read, as it belongs to no folder.
Tree read_tree(const fs::path& root) {
  Tree tree;
  for (const fs::directory_entry& e : fs::directory_iterator(root)) {
    if (e.is_directory() && fs::exists(e.path() / "CMakeLists.txt")) {
      tree.folders.insert(e.path().filename().string());
    }
  }
  std::map<std::string, std::vector<fs::path>> files;
  for (const std::string& folder : tree.folders) {
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root / folder)) {
      if (e.is_regular_file()) files[folder].push_back(e.path());
    }
  }
  std::map<std::string, std::string> targets;
  // All targets are gathered before any link is read. The map goes through the folders by name, so
  // aircraft comes before world; in a single pass a link to a target defined in a later folder
  // would be unknown and go unjudged.
  for (const auto& [folder, paths] : files) {
    for (const fs::path& p : paths) {
      if (is_cmake(p)) add_targets(read_text(p), folder, targets);
    }
  }
  for (const auto& [folder, paths] : files) {
    for (const fs::path& p : paths) {
      // Relative to the root, so that paths with ".." can be followed to a folder and the faults
      // read as paths in the source tree.
      const fs::path relative = p.lexically_relative(root);
      // Files that are neither CMake files nor sources also land in the includes, but with no uses
      // to add.
      std::vector<Use>& into = is_cmake(p) ? tree.links[folder] : tree.includes[folder];
      std::vector<Use> uses;
      if (is_cmake(p)) {
        uses = links_of(read_text(p), relative.string(), targets, tree.folders);
      } else if (is_source(p)) {
        uses = includes_of(read_text(p), relative, tree.folders);
      }
      into.insert(into.end(), uses.begin(), uses.end());
    }
  }
  return tree;
}

// Falls back to the working directory when the variable is not set; that works when the test is
// started in the source root.
fs::path source_root() {
  const char* dir = std::getenv("ZK_SOURCE_DIR");
  return dir != nullptr ? fs::path(dir) : fs::path(".");
}

// Read on the first call and shared by the tests of the real tree, so the disk is walked once per
// process. The environment variable must be set before that call.
const Tree& tree() {
  static const Tree t = read_tree(source_root());
  return t;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// The folders the fixtures are read against, fixed here so that their results do not depend on the
// tree on disk.
const std::set<std::string> FOLDERS = {"platform", "kit",   "world", "city", "aircraft",
                                       "game",     "tools", "app",   "tests"};

// --- the reader on written fixtures ---

TEST(FolderOrderReader, IncludesThatPointUpOrAcrossAreFaults) {
  struct Case {
    const char* folder;
    const char* text;
    // True when at least one use in the text must be reported.
    bool fault;
  };
  const Case cases[] = {
      {"game", "#include \"city/city.h\"\n", false},
      {"aircraft", "#include \"city/city.h\"\n", true},
      {"city", "  #  include \"aircraft/bombs.h\"\n", true},
      {"game", "#include \"tools/run_options.h\"\n", true},
      {"kit", "#include \"city/city.h\"\n", true},
      {"kit", "#include <vexlo/vexlo.h>\n", false},
      {"platform", "#include <vexlo/vexlo.h>\n", true},
      {"world", "#include \"game/game.h\"\n", true},
      {"game", "#include <vexlo/vexlo.h>\n", false},
      {"game", "#include \"kit/vexlo_state.h\"\n", true},
      {"game", "#include \"platform/picture.h\"\n", true},
      {"tools", "#include \"kit/vexlo_host.h\"\n#include \"game/game.h\"\n", false},
      {"tools", "#include \"tests/support/draw_capture.h\"\n", true},
      {"tests", "#include \"tools/run_options.h\"\n", false},
      {"aircraft", "#include \"../city/city.h\"\n", true},
      {"game", "#include <gtk/gtk.h>\n#include \"menus.h\"\n", false},
      {"game", "// #include \"tools/x.h\" is only a comment here\n", false},
  };
  for (const Case& c : cases) {
    // A made-up path directly inside the folder, from which a relative include such as
    // "../city/city.h" is followed.
    const fs::path file = fs::path(c.folder) / "x.cpp";
    const std::vector<std::string> found = faults(c.folder, includes_of(c.text, file, FOLDERS));
    EXPECT_EQ(!found.empty(), c.fault) << c.folder << ": " << c.text << joined(found);
  }
}

TEST(FolderOrderReader, LinksAndReachedFoldersThatPointUpOrAcrossAreFaults) {
  // Stands in for what add_targets gathers. The kit's library belongs to "kit" and its header
  // library to "vexlo", so game may link vexlo_headers but not vexlo.
  const std::map<std::string, std::string> targets = {
      {"zk_platform", "platform"}, {"vexlo", "kit"},      {"vexlo_headers", "vexlo"},
      {"zk_world", "world"},       {"zk_city", "city"},   {"zk_aircraft", "aircraft"},
      {"zk_game", "game"},         {"zk_tools", "tools"}, {"VEXLO::vexlo", "kit"}};
  struct Case {
    const char* folder;
    const char* text;
    bool fault;
  };
  // The kit's case with list(APPEND) shows variables being followed: PARTS becomes zk_platform and
  // zk_game, and zk_game belongs to game, above the kit. In world's case zk_platform_x is no known
  // target, so the fault comes from zk_city alone.
  const Case cases[] = {
      {"game", "target_link_libraries(zk_game PUBLIC zk_city zk_aircraft PRIVATE zk_world)", false},
      {"world", "target_link_libraries(zk_world PRIVATE\n  zk_platform_x\n  zk_city)", true},
      {"city", "target_link_libraries(zk_city PUBLIC zk_world zk_aircraft)", true},
      {"kit",
       "set(PARTS zk_platform)\nlist(APPEND PARTS zk_game)\n"
       "target_link_libraries(vexlo PRIVATE ${PARTS})",
       true},
      {"kit", "set(PARTS zk_platform)\ntarget_link_libraries(vexlo PRIVATE ${PARTS})", false},
      {"game", "target_link_libraries(zk_game PRIVATE zk_tools) # for the runner", true},
      {"game", "# target_link_libraries(zk_game PRIVATE zk_tools)\n", false},
      {"game", "target_link_libraries(zk_game PRIVATE \"zk_tools\")", true},
      {"aircraft", "zk_folder_include(zk_aircraft PRIVATE city)", true},
      {"aircraft", "zk_folder_include(zk_aircraft PUBLIC aircraft)", false},
      {"city", "target_include_directories(zk_city PRIVATE ${CMAKE_SOURCE_DIR}/game)", true},
      {"examples", "target_link_libraries(paint PRIVATE VEXLO::vexlo PkgConfig::GTK3)", false},
      {"game", "target_link_libraries(zk_game PRIVATE vexlo_headers)", false},
      {"game", "target_link_libraries(zk_game PRIVATE vexlo)", true},
      {"platform", "target_link_libraries(zk_platform PUBLIC vexlo)", true},
  };
  std::set<std::string> folders = FOLDERS;
  folders.insert("examples");
  for (const Case& c : cases) {
    const std::vector<std::string> found = faults(
        c.folder, links_of(c.text, std::string(c.folder) + "/CMakeLists.txt", targets, folders));
    EXPECT_EQ(!found.empty(), c.fault) << c.folder << ": " << c.text << "\n" << joined(found);
  }
}

// --- the tree as written ---

TEST(FolderOrder, EveryFolderOfTheBuildHasItsPlaceInTheOrder) {
  // Comes before the first use of tree(), since with a wrong root the reading could throw or find
  // no folders.
  ASSERT_TRUE(fs::exists(source_root() / "CMakeLists.txt")) << "ZK_SOURCE_DIR not set";
  for (const std::string& folder : tree().folders) {
    EXPECT_EQ(MAY_USE.count(folder), 1u) << folder << "/ has no place in the order";
  }
  // The reader sees what is written: the game's includes and links of the city.
  const auto sees = [](const std::vector<Use>& uses, const std::string& folder) {
    return std::any_of(uses.begin(), uses.end(), [&](const Use& u) { return u.folder == folder; });
  };
  // Guards the two tests below, which would pass without judging anything if the reader found no
  // uses. at() throws if the folder has no entry at all.
  EXPECT_TRUE(sees(tree().includes.at("game"), "city"));
  EXPECT_TRUE(sees(tree().links.at("game"), "city"));
  EXPECT_TRUE(sees(tree().links.at("kit"), "platform"));
}

TEST(FolderOrder, NoIncludeWrittenInAFolderPointsUpOrAcross) {
  for (const auto& [folder, uses] : tree().includes) {
    const std::vector<std::string> found = faults(folder, uses);
    // Expects rather than asserts, so one run lists the faults of all folders.
    EXPECT_TRUE(found.empty()) << joined(found);
  }
}

TEST(FolderOrder, NoTargetLinkedInAFolderPointsUpOrAcross) {
  // Covers the folders made reachable and the include directories as well as the linked targets,
  // since links_of puts them all in one list.
  for (const auto& [folder, uses] : tree().links) {
    const std::vector<std::string> found = faults(folder, uses);
    EXPECT_TRUE(found.empty()) << joined(found);
  }
}

}  // namespace
