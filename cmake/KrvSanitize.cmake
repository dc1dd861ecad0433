# KRV_SANITIZE=address builds everything with AddressSanitizer and UndefinedBehaviorSanitizer,
# KRV_SANITIZE=thread with ThreadSanitizer. Both optimise lightly and keep frame pointers so
# reports show every frame; undefined behaviour stops the process like a memory error does.
set(KRV_SANITIZE "" CACHE STRING "Sanitizer build: empty, address or thread")
set_property(CACHE KRV_SANITIZE PROPERTY STRINGS "" address thread)

if(KRV_SANITIZE STREQUAL "address")
  set(krv_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=all)
elseif(KRV_SANITIZE STREQUAL "thread")
  set(krv_sanitize_flags -fsanitize=thread)
elseif(NOT KRV_SANITIZE STREQUAL "")
  message(FATAL_ERROR "KRV_SANITIZE must be empty, address or thread, not '${KRV_SANITIZE}'")
endif()

if(krv_sanitize_flags)
  # Appended after the build type's flags, so -O1 wins over -O3.
  add_compile_options(${krv_sanitize_flags} -O1 -g1 -fno-omit-frame-pointer)
  add_link_options(${krv_sanitize_flags})
endif()
