/* Built-in AddressSanitizer options of every program of a sanitizer build
 * (the ASAN_OPTIONS a test or a user sets still override them one by one).
 *
 * intercept_tls_get_addr=0: this toolchain's runtime guesses from a dynamic
 * TLS block's address alone whether it carries an old glibc's header, and on
 * a chance address it takes two words of the block for its place and size.
 * The exit leak check then scans a range that is not memory and its tracer
 * dies ("Tracer caught signal 11") after a program that did nothing wrong,
 * depending only on where the environment and the libraries' blocks landed.
 * Off, the leak check scans the threads' stacks and static TLS as before,
 * but not the blocks of modules loaded later (the GL driver's), whose
 * memory the suppressions already pass over. */

const char *__asan_default_options(void);

const char *__asan_default_options(void)
{
    return "intercept_tls_get_addr=0";
}
