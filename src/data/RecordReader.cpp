/*
 * Fills a C++ record directly from SAX events, guided by the Desc tables that tell where each
 * field lies and how to store into it. The parser calls Reader, whose stack of frames mirrors the
 * objects and arrays now open; a key picks the field, and the next value goes there. Unknown or
 * misshapen containers are passed over by counting their depth, while the stack stays as it was.
 * Damaged values are reported by path and do not stop the parse.
 */
#include "data/RecordReader.h"

namespace DataJson::detail {

// The string is copied here, so the original text remains with the parser.
ReadJson Scalar::AsJson() const {
    switch (kind) {
        case Kind::Bool:
            return ReadJson(b);
        case Kind::Int:
            return ReadJson(i);
        case Kind::Uint:
            return ReadJson(u);
        case Kind::Float:
            return ReadJson(d);
        case Kind::String:
            return ReadJson(*s);
        case Kind::Null:
            break;
    }
    return ReadJson();
}

namespace {

// Returning true from an event lets the parse go on and false ends it, so a damaged value still
// returns true.
class Reader : public nlohmann::json_sax<ReadJson> {
public:
    Reader(void* root, const Desc& desc, ReadIssues& issues)
        : root_(root), rootDesc_(desc), issues_(issues) {}

    bool null() override { return OnScalar(Scalar{}); }
    bool boolean(bool v) override {
        Scalar s;
        s.kind = Scalar::Kind::Bool;
        s.b = v;
        return OnScalar(s);
    }
    bool number_integer(number_integer_t v) override {
        Scalar s;
        s.kind = Scalar::Kind::Int;
        s.i = v;
        return OnScalar(s);
    }
    bool number_unsigned(number_unsigned_t v) override {
        Scalar s;
        s.kind = Scalar::Kind::Uint;
        s.u = v;
        return OnScalar(s);
    }
    bool number_float(number_float_t v, const string_t&) override {
        Scalar s;
        s.kind = Scalar::Kind::Float;
        s.d = v;
        return OnScalar(s);
    }
    bool string(string_t& v) override {
        Scalar s;
        s.kind = Scalar::Kind::String;
        // The text belongs to the parser and is handed over by pointer, which lets setScalar move
        // it into a string field. The pointer is good only during this call.
        s.s = &v;
        return OnScalar(s);
    }
    bool binary(binary_t&) override { return OnScalar(Scalar{}); }

    bool start_object(std::size_t) override { return OnContainer(Desc::Shape::Object); }
    bool start_array(std::size_t) override { return OnContainer(Desc::Shape::Array); }
    bool end_object() override { return OnEnd(); }
    bool end_array() override { return OnEnd(); }

    bool key(string_t& k) override {
        // Keys inside a skipped container must not touch the top frame, which still belongs to the
        // object around it.
        if (skipDepth_ > 0) return true;
        Frame& top = frames_.back();
        auto it = top.desc->byName.find(k);
        if (it == top.desc->byName.end()) {
            top.pending = nullptr;  // unknown key: its value is skipped
        } else {
            top.pending = &top.desc->fields[it->second];
        }
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

    bool sawRoot() const { return sawRoot_; }

private:
    struct Frame {
        // For an array frame this is the list itself; for an object frame it is the object.
        void* ptr;
        const Desc* desc;
        const char* name;  // field name of this value in its parent object, or null
        long index;        // position in the parent array, or -1
        const Field* pending = nullptr;
        long count = 0;  // elements seen so far (arrays)
    };

    // Where the next value goes.
    struct Target {
        void* ptr = nullptr;  // null: skip the value
        const Desc* desc = nullptr;
        const void* defaultValue = nullptr;  // fields of objects
        const char* name = nullptr;
        long index = -1;
        bool inArray = false;
        bool nullIsIssue = false;
    };

    // Calling this uses up the place: an array's count moves on and an object's pending field is
    // cleared. It must therefore run once per value, and not at all for values inside a skipped
    // container.
    Target NextTarget() {
        Target t;
        Frame& top = frames_.back();
        if (top.desc->shape == Desc::Shape::Array) {
            t.inArray = true;
            // The count follows positions in the text, not the size of the list. In [5, {}, 7]
            // read into integers, the object is reported as [1] and the list ends as 5, 7.
            t.index = top.count++;
            t.desc = top.desc->element;
            t.ptr = top.ptr;  // the list; the element is appended once the kind fits
            t.nullIsIssue = true;
        } else if (top.pending) {
            t.desc = top.pending->desc;
            t.ptr = static_cast<char*>(top.ptr) + top.pending->offset;
            t.name = top.pending->name;
            t.defaultValue = top.pending->defaultValue;
            top.pending = nullptr;
        }
        return t;
    }

    // Records the damaged value; a field then reads as its default, as if the key were absent.
    void Issue(const Target& t) {
        // An array element has no default to restore: its ptr is the whole list, which must keep
        // the elements already read.
        if (!t.inArray && t.defaultValue) t.desc->assign(t.ptr, t.defaultValue);
        std::string path;
        // The root frame has neither name nor index, so the path starts at frame 1. The failing
        // value has no frame yet and is added last, giving for example
        // data.history.basic[2].result.
        for (std::size_t i = 1; i < frames_.size(); ++i)
            Append(path, frames_[i].name, frames_[i].index);
        Append(path, t.name, t.index);
        issues_.Add(path);
    }
    static void Append(std::string& path, const char* name, long index) {
        if (name) {
            if (!path.empty()) path += '.';
            path += name;
        } else if (index >= 0) {
            path += '[';
            path += std::to_string(index);
            path += ']';
        }
    }

    bool OnScalar(const Scalar& value) {
        if (skipDepth_ > 0) return true;
        if (frames_.empty()) return true;  // a root that is not an object: refused at the end
        Target t = NextTarget();
        if (!t.desc) return true;  // unknown key
        // A null field reads as its default; like any repeated key it replaces an earlier value.
        if (value.kind == Scalar::Kind::Null && !t.nullIsIssue) {
            t.desc->assign(t.ptr, t.defaultValue);
            return true;
        }
        if (t.desc->shape != Desc::Shape::Scalar) {
            Issue(t);
            return true;
        }
        // setScalar writes in place, so an element has to exist before its value is tried; if the
        // value does not fit, the element is removed again.
        void* target = t.inArray ? frames_.back().desc->append(t.ptr) : t.ptr;
        if (!t.desc->setScalar(target, value)) {
            if (t.inArray) frames_.back().desc->removeLast(t.ptr);
            Issue(t);
        }
        return true;
    }

    bool OnContainer(Desc::Shape shape) {
        if (skipDepth_ > 0) {
            ++skipDepth_;
            return true;
        }
        if (frames_.empty()) {
            if (sawRoot_ || shape != Desc::Shape::Object) {
                refused_ = true;
                return false;
            }
            sawRoot_ = true;
            frames_.push_back({root_, &rootDesc_, nullptr, -1});
            return true;
        }
        Target t = NextTarget();
        if (!t.desc) {
            // The depth includes this container. For an unknown key holding {"a":[1]} it goes 1,
            // 2, 1, 0, and reading resumes after the closing brace.
            skipDepth_ = 1;
            return true;
        }
        if (t.desc->shape != shape) {
            Issue(t);
            skipDepth_ = 1;
            return true;
        }
        void* ptr = t.ptr;
        if (t.inArray) {
            // The pointer into the list stays valid while the element is open, because the list
            // grows again only after the element's frame has been popped.
            ptr = frames_.back().desc->append(t.ptr);
        } else {
            t.desc->assign(ptr, t.defaultValue);  // a repeated key replaces the earlier value whole
        }
        frames_.push_back({ptr, t.desc, t.name, t.inArray ? t.index : -1});
        return true;
    }

    bool OnEnd() {
        if (skipDepth_ > 0) {
            --skipDepth_;
            return true;
        }
        if (!frames_.empty()) frames_.pop_back();
        return true;
    }

    void* root_;
    const Desc& rootDesc_;
    ReadIssues& issues_;
    std::vector<Frame> frames_;
    int skipDepth_ = 0;
    bool sawRoot_ = false;
    bool refused_ = false;
};

}  // namespace

// The root must be an object of the type that desc describes. It may be partly filled when the
// result is false, which is why ReadRecordText reads into a local record first. Text such as 5
// parses well but opens no object, so sawRoot turns it down.
bool ReadInto(std::string_view text, void* root, const Desc& desc, ReadIssues& issues) {
    Reader reader(root, desc, issues);
    bool ok = ReadJson::sax_parse(text.begin(), text.end(), &reader);
    return ok && reader.sawRoot();
}

}  // namespace DataJson::detail
