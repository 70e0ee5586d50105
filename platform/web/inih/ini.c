/* The INI reader of the web build; see ini.h for why it exists. */
#include "ini.h"

#include <ctype.h>
#include <string.h>

enum { kLineBytes = 200, kSectionBytes = 50, kNameBytes = 50 };

bool QUORL_INI_NAME(ini_allow_multiline) = true;
bool QUORL_INI_NAME(ini_allow_inline_comments) = true;

static int blank(char c) { return isspace((unsigned char)c); }

static char* skip_blanks(char* s) {
    while (*s && blank(*s)) ++s;
    return s;
}

static char* drop_trailing_blanks(char* s) {
    char* end = s + strlen(s);
    while (end > s && blank(end[-1])) *--end = '\0';
    return s;
}

/* The first of `stops` in s, or the start of an inline comment (a ';' after a
   blank) when those are on, or the end of s. */
static char* find_stop(char* s, const char* stops) {
    int after_blank = 0;
    for (; *s; ++s) {
        if (stops && strchr(stops, *s)) break;
        if (QUORL_INI_NAME(ini_allow_inline_comments) && after_blank && *s == ';') break;
        after_blank = blank(*s);
    }
    return s;
}

static void copy_cut(char* dest, const char* src, size_t size) {
    size_t i = 0;
    for (; i + 1 < size && src[i]; ++i) dest[i] = src[i];
    dest[i] = '\0';
}

static char* cut_inline_comment(char* s) {
    char* end = find_stop(s, NULL);
    *end = '\0';
    return s;
}

int QUORL_INI_NAME(ini_parse_stream)(ini_reader reader, void* stream, ini_handler handler,
                                     void* user) {
    char line[kLineBytes];
    char section[kSectionBytes] = "";
    char previous[kNameBytes] = "";
    int number = 0, first_error = 0;

    while (reader(line, kLineBytes, stream)) {
        ++number;
        char* start = line;
        if (number == 1 && (unsigned char)start[0] == 0xEF && (unsigned char)start[1] == 0xBB &&
            (unsigned char)start[2] == 0xBF)
            start += 3;
        start = skip_blanks(drop_trailing_blanks(start));
        int ok = 1;

        if (*start == '\0' || *start == ';' || *start == '#') {
            continue;
        } else if (QUORL_INI_NAME(ini_allow_multiline) && previous[0] && start > line) {
            /* An indented line goes on with the last value. */
            if (QUORL_INI_NAME(ini_allow_inline_comments))
                drop_trailing_blanks(cut_inline_comment(start));
            ok = handler(user, section, previous, start);
        } else if (*start == '[') {
            char* end = find_stop(start + 1, "]");
            if (*end == ']') {
                *end = '\0';
                copy_cut(section, start + 1, sizeof section);
                previous[0] = '\0';
            } else {
                ok = 0;
            }
        } else {
            char* end = find_stop(start, "=:");
            if (*end == '=' || *end == ':') {
                *end = '\0';
                char* name = drop_trailing_blanks(start);
                char* value = end + 1;
                if (QUORL_INI_NAME(ini_allow_inline_comments)) cut_inline_comment(value);
                value = drop_trailing_blanks(skip_blanks(value));
                copy_cut(previous, name, sizeof previous);
                ok = handler(user, section, name, value);
            } else {
                ok = 0;
            }
        }
        if (!ok && !first_error) first_error = number;
    }
    return first_error;
}
