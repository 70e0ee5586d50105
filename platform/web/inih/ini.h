/* The part of inih's interface the game uses, for the web build.
 *
 * Debian's libinih is the reader on the desktop; its source package cannot be
 * fetched here, so the web build compiles this reader instead. It reads the
 * same way as Debian's build (tests/ini_parity_test.cpp feeds both the same
 * lines): ';' and '#' start comment lines, '=' or ':' splits a pair, blanks
 * around names and values are dropped, a UTF-8 byte-order mark is skipped,
 * sections are cut to 49 bytes, and the first bad line's number is returned.
 */
#ifndef QUORL_WEB_INI_H
#define QUORL_WEB_INI_H

#include <stdbool.h>

/* With QUORL_INI_PREFIX defined, every name carries it, so this reader can
   be linked beside Debian's (the parity test does). */
#ifdef QUORL_INI_PREFIX
#define QUORL_INI_CAT2(a, b) a##b
#define QUORL_INI_CAT(a, b) QUORL_INI_CAT2(a, b)
#define QUORL_INI_NAME(name) QUORL_INI_CAT(QUORL_INI_PREFIX, name)
#else
#define QUORL_INI_NAME(name) name
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef int (*ini_handler)(void* user, const char* section, const char* name, const char* value);
typedef char* (*ini_reader)(char* str, int num, void* stream);

int QUORL_INI_NAME(ini_parse_stream)(ini_reader reader, void* stream, ini_handler handler,
                                     void* user);

/* A line that starts with blanks continues the previous value. */
extern bool QUORL_INI_NAME(ini_allow_multiline);
/* ';' after a blank starts a comment inside a line. */
extern bool QUORL_INI_NAME(ini_allow_inline_comments);

#ifdef __cplusplus
}
#endif

#endif
