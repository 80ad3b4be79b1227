// In the LANEWARDEN_SANITIZE build, LeakSanitizer reports what the system's
// D-Bus library (loaded by SDL's video start-up) keeps until exit. Those
// blocks are not the kit's; anything else still fails the test.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
#endif
