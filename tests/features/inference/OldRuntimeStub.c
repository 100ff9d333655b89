/* A stand-in for an ONNX Runtime too old for the client, built as
 * libonnxruntime.so.1 in a folder of its own for the loading test: it has
 * the entry point, but no API of the version the client is built for. */
#include <stddef.h>
#include <stdint.h>

struct StubApiBase
{
    const void *(*GetApi)(uint32_t version);
    const char *(*GetVersionString)(void);
};

static const void *getApi(uint32_t version)
{
    (void)version;
    return NULL;
}

static const char *versionString(void)
{
    return "1.0.0";
}

static const struct StubApiBase base = {getApi, versionString};

__attribute__((visibility("default"))) const struct StubApiBase *OrtGetApiBase(void)
{
    return &base;
}
