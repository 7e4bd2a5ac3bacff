#pragma once

// The yardstick of the library benchmarks: one simdjson On-Demand pass over a whole
// file that reads every value (numbers parsed, texts and keys unescaped), so the file
// is checked as fully as the library checks it. Shared by the benchmarks and the bare
// window, so every run measures the same pass.
//
// simdjson finds the document's structure with the machine's best kernel, picked at run
// time by the library; the On-Demand walk is compiled here with the program's flags, as
// the library's own reader is. A fresh parser takes new memory for an index of the whole
// document; in a new process, where first touching memory is dear (a virtual machine),
// that can cost more than the parsing itself.

#include <fcntl.h>
#include <simdjson.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>

namespace simdjson_pass {

namespace od = simdjson::ondemand;

// Counts the values read; false on the first error.
inline bool readValue(od::value v, size_t& values) {
    od::json_type type;
    if (v.type().get(type)) return false;
    switch (type) {
        case od::json_type::object: {
            od::object o;
            if (v.get_object().get(o)) return false;
            for (auto f : o) {
                od::field field;
                std::string_view key;
                if (std::move(f).get(field) || field.unescaped_key().get(key)) return false;
                if (!readValue(field.value(), values)) return false;
            }
            return true;
        }
        case od::json_type::array: {
            od::array a;
            if (v.get_array().get(a)) return false;
            for (auto e : a) {
                od::value element;
                if (std::move(e).get(element) || !readValue(element, values)) return false;
            }
            return true;
        }
        case od::json_type::number: {
            od::number n;
            if (v.get_number().get(n)) return false;
            break;
        }
        case od::json_type::string: {
            std::string_view s;
            if (v.get_string().get(s)) return false;
            break;
        }
        case od::json_type::boolean: {
            bool b;
            if (v.get_bool().get(b)) return false;
            break;
        }
        case od::json_type::null: {
            bool isNull = false;
            if (v.is_null().get(isNull) || !isNull) return false;
            break;
        }
    }
    ++values;
    return true;
}

// The values of the document in [data, data + size), which must be followed by
// simdjson::SIMDJSON_PADDING readable bytes; 0 when it is no valid JSON.
inline size_t run(od::parser& parser, const char* data, size_t size) {
    od::document doc;
    od::value root;
    size_t values = 0;
    if (parser.iterate(data, size, size + simdjson::SIMDJSON_PADDING).get(doc) ||
        doc.get_value().get(root) || !readValue(root, values))
        return 0;
    return values;
}

// The pass over a file, read as the library reads it: mapped into memory, not copied.
// The mapping is followed by zero pages, which give the parser its padding.
inline size_t runOnFile(const char* path) {
    const int fd = open(path, O_RDONLY);
    if (fd < 0) return 0;
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_size <= 0) {
        close(fd);
        return 0;
    }
    const size_t size = static_cast<size_t>(st.st_size);
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t reserved = (size + simdjson::SIMDJSON_PADDING + page - 1) / page * page;
    void* area = mmap(nullptr, reserved, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    void* file = area == MAP_FAILED
                     ? MAP_FAILED
                     : mmap(area, size, PROT_READ, MAP_PRIVATE | MAP_FIXED | MAP_POPULATE, fd, 0);
    close(fd);
    size_t values = 0;
    if (file != MAP_FAILED) {
        od::parser parser;
        values = run(parser, static_cast<const char*>(file), size);
    }
    if (area != MAP_FAILED) munmap(area, reserved);
    return values;
}

}  // namespace simdjson_pass
