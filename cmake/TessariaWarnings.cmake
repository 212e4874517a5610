# Warnings for our own code. Third-party code is compiled without them.
set(TESSARIA_WARNING_FLAGS -Wall -Wextra)

# The native tree checks the portable code under the sanitizers.
if(NOT WIN32)
  option(TESSARIA_SANITIZE "Build the native tree with ASan and UBSan" ON)
  if(TESSARIA_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=address,undefined)
  endif()
endif()

# Applies our warning flags to a target of ours.
function(tessaria_warnings target)
  target_compile_options(${target} PRIVATE ${TESSARIA_WARNING_FLAGS})
endfunction()
