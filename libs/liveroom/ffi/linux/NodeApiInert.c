/* Node's API functions that LiveKit's SDK library for Linux names for its
 * Node entry point. The program loads the library for its C interface
 * (livekit_ffi_*), which calls none of them; but the library is linked to
 * bind every symbol at load time (BIND_NOW), so each must exist. Here each
 * only fails, as Node's own would without a JavaScript environment
 * (napi_generic_failure). Loaded with its symbols global before the SDK. */

#define NAPI_GENERIC_FAILURE 9
#define INERT(name) \
    int name(void); \
    int name(void) \
    { \
        return NAPI_GENERIC_FAILURE; \
    }

INERT(napi_add_env_cleanup_hook)
INERT(napi_call_function)
INERT(napi_call_threadsafe_function)
INERT(napi_coerce_to_object)
INERT(napi_coerce_to_string)
INERT(napi_create_arraybuffer)
INERT(napi_create_bigint_words)
INERT(napi_create_error)
INERT(napi_create_external_arraybuffer)
INERT(napi_create_function)
INERT(napi_create_object)
INERT(napi_create_promise)
INERT(napi_create_reference)
INERT(napi_create_string_utf8)
INERT(napi_create_threadsafe_function)
INERT(napi_create_typedarray)
INERT(napi_define_class)
INERT(napi_delete_reference)
INERT(napi_fatal_exception)
INERT(napi_get_and_clear_last_exception)
INERT(napi_get_cb_info)
INERT(napi_get_global)
INERT(napi_get_named_property)
INERT(napi_get_reference_value)
INERT(napi_get_typedarray_info)
INERT(napi_get_undefined)
INERT(napi_get_value_bigint_words)
INERT(napi_get_value_bool)
INERT(napi_get_value_string_utf8)
INERT(napi_get_value_uint32)
INERT(napi_is_error)
INERT(napi_is_exception_pending)
INERT(napi_reference_unref)
INERT(napi_reject_deferred)
INERT(napi_release_threadsafe_function)
INERT(napi_resolve_deferred)
INERT(napi_set_named_property)
INERT(napi_throw)
INERT(napi_throw_error)
INERT(napi_typeof)
INERT(napi_unref_threadsafe_function)
INERT(napi_unwrap)
INERT(napi_wrap)
