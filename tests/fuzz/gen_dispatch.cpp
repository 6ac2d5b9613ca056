// Writes the fuzzer's dispatch table from the public header and the export
// list: one call function per export, its arguments drawn from the fuzzer's
// input by parameter type (host array handles, call-site cells, scalars by
// value and by pointer, records, strings, opaque objects). Nothing here names
// an export: a family that adds exports gets them fuzzed by the next build.
//
//   gen_dispatch <analysis.h> <exports.list> <out.inc>   writes the table
//   gen_dispatch <analysis.h> <exports.list> --check     only checks that
//       every export is declared and every parameter type has a generator;
//       exits 1 and names the exports that have none.
//   gen_dispatch <analysis.h> <exports.list> --seeds <dir>   writes one seed
//       input per export into <dir>/<family>/<export>.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <filesystem>
#include <vector>

#include "fuzz_common.h"

namespace {

std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "gen_dispatch: cannot read " << path << "\n";
        std::exit(2);
    }
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Trim(const std::string &s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// Collapses white space and writes pointers as "T *", "T **".
std::string NormaliseType(std::string t) {
    std::string out;
    bool space = false;
    for (char ch : t) {
        if (std::isspace(static_cast<unsigned char>(ch))) {
            space = true;
            continue;
        }
        if (ch == '*') {
            if (!out.empty() && out.back() != '*') out += ' ';
            out += '*';
            space = false;
            continue;
        }
        if (space && !out.empty()) out += ' ';
        space = false;
        out += ch;
    }
    return out;
}

// The header with comments blanked (newlines kept) and the title of the
// section ("/* ---- Title ---- */") that each line lies in.
struct Member {
    std::string type;  // normalised
    std::string name;
    std::string count;  // array extent, or empty
};

struct Header {
    std::string text;
    std::vector<std::string> sectionOfLine;
    std::map<std::string, std::vector<Member>> completeStructs;  // typedef names with a body
    std::set<std::string> opaqueStructs;                          // typedef struct X X;
};

std::vector<Member> ParseMembers(const std::string &body) {
    std::vector<Member> out;
    std::stringstream ss(body);
    std::string decl;
    while (std::getline(ss, decl, ';')) {
        decl = Trim(decl);
        if (decl.empty()) continue;
        // "type a, b[4]": the type is what precedes the first declarator.
        std::vector<std::string> parts;
        std::stringstream ds(decl);
        std::string part;
        while (std::getline(ds, part, ',')) parts.push_back(Trim(part));
        std::string type;
        for (size_t k = 0; k < parts.size(); ++k) {
            std::string d = parts[k];
            Member m;
            const size_t br = d.find('[');
            if (br != std::string::npos) {
                m.count = Trim(d.substr(br + 1, d.find(']') - br - 1));
                d = Trim(d.substr(0, br));
            }
            size_t s = d.size();
            while (s > 0 && (std::isalnum(static_cast<unsigned char>(d[s - 1])) || d[s - 1] == '_')) --s;
            m.name = d.substr(s);
            if (k == 0) type = NormaliseType(d.substr(0, s));
            m.type = type;
            out.push_back(m);
        }
    }
    return out;
}

Header ParseHeader(const std::string &raw) {
    Header h;
    std::string section = "shared";
    std::string text;
    bool inComment = false;
    std::string line;
    size_t lineStart = 0;
    for (size_t i = 0; i <= raw.size(); ++i) {
        if (i == raw.size() || raw[i] == '\n') {
            const std::string orig = raw.substr(lineStart, i - lineStart);
            if (orig.rfind("/* ---- ", 0) == 0) {
                std::string title = orig.substr(8);
                const size_t dash = title.find(" --");
                if (dash != std::string::npos) title = title.substr(0, dash);
                section = Trim(title);
            }
            h.sectionOfLine.push_back(section);
            lineStart = i + 1;
            if (i < raw.size()) text += '\n';
            continue;
        }
        if (inComment) {
            if (raw[i] == '*' && i + 1 < raw.size() && raw[i + 1] == '/') {
                inComment = false;
                ++i;
                text += "  ";
            } else {
                text += ' ';
            }
            continue;
        }
        if (raw[i] == '/' && i + 1 < raw.size() && raw[i + 1] == '*') {
            inComment = true;
            ++i;
            text += "  ";
            continue;
        }
        if (raw[i] == '/' && i + 1 < raw.size() && raw[i + 1] == '/') {
            while (i + 1 < raw.size() && raw[i + 1] != '\n') {
                ++i;
                text += ' ';
            }
            text += ' ';
            continue;
        }
        text += raw[i];
    }
    h.text = text;
    // Preprocessor lines are not declarations.
    std::string flat;
    std::istringstream ls(text);
    std::string l;
    while (std::getline(ls, l)) flat += (Trim(l).rfind("#", 0) == 0 ? std::string() : l) + "\n";
    h.text = flat;
    std::smatch m;
    const std::regex complete(R"(typedef\s+struct\s+\w*\s*\{([^}]*)\}\s*(\w+)\s*;)");
    for (auto it = std::sregex_iterator(flat.begin(), flat.end(), complete); it != std::sregex_iterator(); ++it)
        h.completeStructs[(*it)[2]] = ParseMembers((*it)[1]);
    const std::regex opaque(R"(typedef\s+struct\s+(\w+)\s+(\w+)\s*;)");
    for (auto it = std::sregex_iterator(flat.begin(), flat.end(), opaque); it != std::sregex_iterator(); ++it)
        h.opaqueStructs.insert((*it)[2]);
    return h;
}

struct Param {
    std::string type;  // normalised
    std::string name;
};

struct Decl {
    std::string name;
    std::string ret;  // normalised
    std::vector<Param> params;
    std::string section;
    bool found = false;
};

Decl FindDecl(const Header &h, const std::string &name) {
    Decl d;
    d.name = name;
    const std::regex re("(^|[^A-Za-z0-9_])" + name + R"(\s*\()");
    std::smatch m;
    std::string::const_iterator from = h.text.begin();
    while (std::regex_search(from, h.text.end(), m, re)) {
        const size_t at = static_cast<size_t>(m.position(0) + (from - h.text.begin())) + m[1].length();
        // The return type runs back to the previous ';', '{' or '}'.
        size_t b = at;
        while (b > 0 && h.text[b - 1] != ';' && h.text[b - 1] != '{' && h.text[b - 1] != '}') --b;
        const std::string ret = Trim(h.text.substr(b, at - b));
        size_t open = h.text.find('(', at);
        size_t close = h.text.find(')', open);
        size_t semi = close == std::string::npos ? close : h.text.find_first_not_of(" \t\r\n", close + 1);
        if (close == std::string::npos || semi == std::string::npos || h.text[semi] != ';' || ret.empty() ||
            ret.find('(') != std::string::npos || ret.rfind("typedef", 0) == 0) {
            from = h.text.begin() + static_cast<std::ptrdiff_t>(at + name.size());
            continue;
        }
        d.ret = NormaliseType(ret);
        const std::string plist = Trim(h.text.substr(open + 1, close - open - 1));
        if (plist != "void" && !plist.empty()) {
            std::stringstream ps(plist);
            std::string p;
            while (std::getline(ps, p, ',')) {
                p = Trim(p);
                // The name is the last identifier; what is before it, the type.
                size_t e = p.size();
                size_t s = e;
                while (s > 0 && (std::isalnum(static_cast<unsigned char>(p[s - 1])) || p[s - 1] == '_')) --s;
                Param prm;
                prm.name = p.substr(s, e - s);
                prm.type = NormaliseType(p.substr(0, s));
                d.params.push_back(prm);
            }
        }
        const size_t line = static_cast<size_t>(std::count(h.text.begin(), h.text.begin() + at, '\n'));
        d.section = line < h.sectionOfLine.size() ? h.sectionOfLine[line] : "shared";
        d.found = true;
        return d;
    }
    return d;
}

bool IsIntType(const std::string &t) {
    static const std::set<std::string> k = {"int32_t", "uint32_t", "int16_t", "uint16_t", "int8_t", "uint8_t",
                                            "int64_t", "uint64_t", "size_t",  "int",      "unsigned", "char"};
    return k.count(t) != 0;
}
bool IsRealType(const std::string &t) { return t == "double" || t == "float"; }

std::string StripConst(const std::string &t) { return t.rfind("const ", 0) == 0 ? t.substr(6) : t; }

// The expression that produces one argument, or "" when the type has no
// generator. prev is the previous parameter (for counts of raw arrays).
std::string ArgExpr(const Header &h, const Decl &d, size_t i, const std::map<std::string, std::string> &creators,
                    const std::map<std::string, std::string> &destroyers, const std::string &unreserve) {
    const Param &p = d.params[i];
    const std::string t = p.type;
    if (t == "HostArrayHandle") return "c.Handle()";
    if (t == "HostArrayHandle *") return "c.HandleAddress()";
    if (t == "InstanceCell *") {
        const bool idp = d.name.size() > 4 && d.name.compare(d.name.size() - 4, 4, "_IDP") == 0;
        return "c.Cell(" + std::to_string(i) + ", " + (idp ? (unreserve.empty() ? "nullptr" : "&" + unreserve) : "kPlainCell") + ")";
    }
    if (IsIntType(t)) {
        // A count that follows a raw array stays within the array's room.
        if (i > 0 && t == "int32_t") {
            const std::string pt = StripConst(d.params[i - 1].type);
            if (pt == "double *" || pt == "float *" || pt == "int32_t *" || pt == "AnalysisComplex *")
                return "c.CountWithin<" + pt.substr(0, pt.size() - 2) + ">()";
        }
        if (i > 0 && t == "size_t" && d.params[i - 1].type == "const char *") return "c.LastStringLength()";
        // A count by its name in a function that takes raw arrays: within
        // the room of the arrays (16-byte elements at most).
        static const std::set<std::string> kCountNames = {"n", "N", "count", "length", "len", "size", "npts"};
        if (t == "int32_t" && kCountNames.count(p.name)) {
            for (const Param &q : d.params) {
                const std::string qt = StripConst(q.type);
                if (qt == "double *" || qt == "float *" || qt == "int32_t *" || qt == "AnalysisComplex *")
                    return "c.CountWithin<AnalysisComplex>()";
            }
        }
        // The sizes of a head that keeps its FFT tables in a call-site cell
        // (the FFT heads' length and 2-D rows and cols, the DCT's count, the
        // zoom DFT's L, M and count): within what a transform on the
        // stand-in host could use, as for the table creators below (a real
        // host asking for tens of millions would then run that transform;
        // the tables alone took seconds here, before the output was sized).
        static const std::set<std::string> kSizeNames = {"length", "M", "L", "count", "rows", "cols"};
        if (t == "int32_t" && kSizeNames.count(p.name)) {
            for (const Param &q : d.params)
                if (q.type == "InstanceCell *") return "c.Length<" + t + ">()";
        }
        // The window-constant heads build the window of n points in scratch
        // and sum it: no host block bounds n, so it is drawn as the other
        // lengths of internal work are (a caller asking for tens of millions
        // of points pays that many window values; refused sizes stay).
        if (t == "int32_t" && p.name == "n") {
            for (const Param &q : d.params)
                if (StripConst(q.type) == "WindowConsts *") return "c.Length<" + t + ">()";
        }
        // The length of an object's creator (an FFT table): within what a
        // transform on the stand-in host could use.
        const std::string made = StripConst(d.ret);
        if (d.params.size() == 1 && made.size() > 2 && creators.count(made.substr(0, made.size() - 2)) &&
            creators.at(made.substr(0, made.size() - 2)) == d.name)
            return "c.Length<" + t + ">()";
        return "c.Int<" + t + ">()";
    }
    if (IsRealType(t)) return "c.Real<" + t + ">()";
    if (t == "const char *") return "c.String()";
    if (t == "void *") return "c.VoidPointer()";
    if (t == "void **") return "c.VoidSlot()";
    const std::string base = StripConst(t);
    if (base.size() > 2 && base.compare(base.size() - 2, 2, " *") == 0) {
        const std::string pointee = base.substr(0, base.size() - 2);
        if (IsIntType(pointee) || IsRealType(pointee) || pointee == "AnalysisComplex" ||
            pointee == "AnalysisComplexFloat")
            return "c.Buffer<" + pointee + ">()";
        if (h.completeStructs.count(pointee)) return "Make_" + pointee + "(c)";
        if (h.opaqueStructs.count(pointee) && creators.count(pointee) && destroyers.count(pointee))
            return "c.Object<" + pointee + ">(&" + creators.at(pointee) + ", &" + destroyers.at(pointee) + ")";
    }
    return "";
}

std::string Slug(const std::string &s) {
    std::string o;
    for (char ch : s) {
        if (std::isalnum(static_cast<unsigned char>(ch)))
            o += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        else if (!o.empty() && o.back() != '-')
            o += '-';
    }
    while (!o.empty() && o.back() == '-') o.pop_back();
    return o;
}

// First word of a section title: the area whose unreserve procedure
// releases the _IDP records of its heads.
std::string Area(const std::string &section) {
    std::string a;
    for (char ch : section) {
        if (!std::isalpha(static_cast<unsigned char>(ch))) break;
        a += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return a;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 4 && !(argc == 5 && std::string(argv[3]) == "--seeds")) {
        std::cerr << "usage: gen_dispatch <analysis.h> <exports.list> <out.inc | --check | --seeds dir>\n";
        return 2;
    }
    const Header h = ParseHeader(ReadFile(argv[1]));
    std::vector<std::string> names;
    {
        std::istringstream ls(ReadFile(argv[2]));
        std::string l;
        const std::regex nameRe(R"(^[A-Za-z_][A-Za-z0-9_]*$)");
        while (std::getline(ls, l)) {
            l = Trim(l);
            if (std::regex_match(l, nameRe)) names.push_back(l);
        }
    }
    std::vector<Decl> decls;
    for (const std::string &n : names) decls.push_back(FindDecl(h, n));

    // Creators (T *f(one integer)) and destroyers (void f(T *)) of opaque
    // objects; unreserve procedures (int32_t f(InstanceCell *) named
    // ...UnreserveProc) by area.
    std::map<std::string, std::string> creators, destroyers, unreserveByArea;
    for (const Decl &d : decls) {
        if (!d.found) continue;
        if (d.ret.size() > 2 && d.ret.compare(d.ret.size() - 2, 2, " *") == 0 && d.params.size() == 1 &&
            IsIntType(d.params[0].type))
            creators[d.ret.substr(0, d.ret.size() - 2)] = d.name;
        if (d.ret == "void" && d.params.size() == 1 && d.params[0].type.size() > 2 &&
            h.opaqueStructs.count(d.params[0].type.substr(0, d.params[0].type.size() - 2)))
            destroyers[d.params[0].type.substr(0, d.params[0].type.size() - 2)] = d.name;
        if (d.params.size() == 1 && d.params[0].type == "InstanceCell *" && d.name.find("Unreserve") != std::string::npos)
            unreserveByArea[Area(d.section)] = d.name;
    }

    std::ostringstream out;
    std::vector<std::string> missing;
    out << "// Generated by tests/fuzz/gen_dispatch.cpp from include/analysis.h and\n"
           "// exports/exports.list. Do not edit.\n\n";
    // One maker per record: members by type (host arrays as handles, the
    // rest as nasty scalars); a record with members of other kinds is filled
    // with raw input bytes.
    for (const auto &rec : h.completeStructs) {
        out << "[[maybe_unused]] static " << rec.first << " *Make_" << rec.first << "(FuzzContext &c) {\n";
        out << "    " << rec.first << " *r = c.Record<" << rec.first << ">();\n";
        for (const Member &m : rec.second) {
            std::string gen;
            if (m.type == "HostArrayHandle") gen = "c.Handle()";
            else if (IsIntType(m.type)) gen = "c.Int<" + m.type + ">()";
            else if (IsRealType(m.type)) gen = "c.Real<" + m.type + ">()";
            if (gen.empty()) continue;  // keeps the raw bytes
            // A handle member may come back holding a handle the host made
            // for the head (from null): the caller owns it, so the fuzzer
            // gives it back at the end.
            const std::string own = m.type == "HostArrayHandle" ? " c.OwnHandleSlot(&" : "";
            if (m.count.empty())
                out << "    r->" << m.name << " = " << gen << ";" << (own.empty() ? "" : own + "r->" + m.name + ");")
                    << "\n";
            else
                out << "    for (auto &e : r->" << m.name << ") { e = " << gen << ";" << (own.empty() ? "" : own + "e);")
                    << " }\n";
        }
        out << "    return r;\n}\n";
    }
    std::ostringstream table;
    for (size_t k = 0; k < decls.size(); ++k) {
        const Decl &d = decls[k];
        if (!d.found) {
            missing.push_back(d.name + " (no declaration in the header)");
            continue;
        }
        const auto ur = unreserveByArea.find(Area(d.section));
        const std::string unreserve = ur == unreserveByArea.end() ? "" : ur->second;
        std::vector<std::string> args;
        bool ok = true;
        for (size_t i = 0; i < d.params.size(); ++i) {
            const std::string a = ArgExpr(h, d, i, creators, destroyers, unreserve);
            if (a.empty()) {
                missing.push_back(d.name + " (parameter " + d.params[i].name + " of type '" + d.params[i].type +
                                  "' has no generator)");
                ok = false;
                break;
            }
            args.push_back(a);
        }
        const bool retPointer = d.ret.size() > 2 && d.ret.compare(d.ret.size() - 2, 2, " *") == 0;
        const std::string retBase = retPointer ? d.ret.substr(0, d.ret.size() - 2) : "";
        if (retPointer && !(h.opaqueStructs.count(retBase) && destroyers.count(retBase))) {
            missing.push_back(d.name + " (returns '" + d.ret + "', which the fuzzer cannot give back)");
            ok = false;
        }
        if (!ok) continue;
        out << "static void Fuzz_" << d.name << "(FuzzContext &c) {\n";
        // Arguments in order: each draws from the input in parameter order.
        for (size_t i = 0; i < args.size(); ++i)
            out << "    auto a" << i << " = " << args[i] << ";\n";
        // With ANALYSIS_FUZZ_TRACE=1 the call is named with its arguments
        // (scalars by value, host arrays by their size words).
        out << "    if (c.Tracing()) c.TraceCall(\"" << d.name << "\", {";
        for (size_t i = 0; i < args.size(); ++i) {
            const std::string &pt = d.params[i].type;
            out << (i ? ", " : "");
            if (pt == "HostArrayHandle")
                out << "c.DescribeHandle(a" << i << ")";
            else if (IsIntType(pt) || IsRealType(pt))
                out << "c.DescribeNumber(a" << i << ")";
            else
                out << "c.DescribePointer(a" << i << ")";
        }
        out << "});\n";
        std::string call = d.name + "(";
        for (size_t i = 0; i < args.size(); ++i) call += (i ? ", a" : "a") + std::to_string(i);
        call += ")";
        if (retPointer)
            out << "    c.GiveBack<" << retBase << ">(" << call << ", &" << destroyers.at(retBase) << ");\n";
        else if (d.ret == "void")
            out << "    " << call << ";\n";
        else
            out << "    c.Sink(" << call << ");\n";
        // A destroyer consumes the object it is handed.
        if (d.ret == "void" && d.params.size() == 1 && destroyers.count(StripConst(d.params[0].type).substr(
                                                            0, StripConst(d.params[0].type).size() - 2)) &&
            destroyers.at(StripConst(d.params[0].type).substr(0, StripConst(d.params[0].type).size() - 2)) == d.name)
            out << "    c.Consumed(a0);\n";
        out << "}\n";
        table << "    {\"" << d.name << "\", \"" << Slug(d.section) << "\", &Fuzz_" << d.name << "},\n";
    }
    out << "\nstatic const FuzzEntry kFuzzEntries[] = {\n" << table.str() << "};\n";
    out << "static constexpr size_t kFuzzEntryCount = sizeof(kFuzzEntries) / sizeof(kFuzzEntries[0]);\n";
    out << "static constexpr size_t kExportCount = " << names.size() << ";\n";

    if (!missing.empty()) {
        std::cerr << "gen_dispatch: " << missing.size() << " export(s) without a fuzz entry:\n";
        for (const std::string &m : missing) std::cerr << "  " << m << "\n";
    }
    if (std::string(argv[3]) == "--seeds") {
        // The fuzzer reads its integers from the end of an input: the last
        // byte is the call count (0: one call), then the failure-injection
        // byte (255: none), then the selector's high and low bytes; the
        // arguments come from a pattern in front, varied by the name.
        for (const Decl &d : decls) {
            if (!d.found) continue;
            const std::filesystem::path dir = std::filesystem::path(argv[4]) / Slug(d.section);
            std::filesystem::create_directories(dir);
            const uint16_t sel = FuzzNameHash(d.name.c_str());
            std::string bytes;
            uint32_t x = sel * 2654435761u + 12345u;
            for (int i = 0; i < 48; ++i) {
                x = x * 1103515245u + 12345u;
                bytes += static_cast<char>(40 + (x >> 16) % 160);
            }
            bytes += static_cast<char>(sel & 0xFF);
            bytes += static_cast<char>(sel >> 8);
            bytes += static_cast<char>(0xFF);
            bytes += static_cast<char>(0);
            std::ofstream f(dir / d.name, std::ios::binary);
            f << bytes;
        }
        return 0;
    }
    if (std::string(argv[3]) == "--check") {
        if (missing.empty()) std::cout << "gen_dispatch: all " << names.size() << " exports have a fuzz entry\n";
        return missing.empty() ? 0 : 1;
    }
    std::ofstream f(std::string(argv[3]) + ".tmp", std::ios::binary);
    f << out.str();
    f.close();
    // Rewrite only on change, so the fuzzer is not rebuilt needlessly.
    std::ifstream old(argv[3], std::ios::binary);
    std::ostringstream oldText;
    if (old) oldText << old.rdbuf();
    if (!old || oldText.str() != out.str()) std::rename((std::string(argv[3]) + ".tmp").c_str(), argv[3]);
    else std::remove((std::string(argv[3]) + ".tmp").c_str());
    return missing.empty() ? 0 : 1;
}
