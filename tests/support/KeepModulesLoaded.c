/* Keeps every shared object loaded for the life of a sanitizer-built
 * program: dlclose() is answered here and unloads nothing. The GL driver
 * modules keep a few allocations until the process ends; once the driver
 * was unloaded, their frames had no module name left and the leak checker
 * could not match them to the documented Mesa suppressions (cmake/lsan.supp).
 * Linked into the executables of a -DKAVENO_SANITIZE=ON build only. */

int dlclose(void *handle);

int dlclose(void *handle)
{
    (void)handle;
    return 0;
}
