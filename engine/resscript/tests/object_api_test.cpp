/*
 * Exercises the object interface on a script made with CreateScript(10), whose root starts at
 * MaxID 10, so the first fresh id is 11. Tests cover child insertion and lookup, and members with
 * case-insensitive names. Others cover number and array conversion to text, releasing subtrees,
 * cloning and registering loose objects.
 */
#include <gtest/gtest.h>

#include "resscript/tests/script_holder.h"
#include "resscript/tests/tree_dump.h"

using restest::Dump;

namespace {

class ObjectApi : public ::testing::Test {
 protected:
  void SetUp() override {
    holder_.script = holder_.mgr->CreateScript(10);
    root_ = holder_.Root();
  }
  restest::LoadedScript holder_;
  IResObject* root_ = nullptr;
};

TEST_F(ObjectApi, InsertChildTakesFreshIdsAndPositions) {
  IResObject* first = root_->InsertChild(-1);
  ASSERT_NE(first, nullptr);
  // A new child takes MaxID + 1, and the root's MaxID member is updated to match.
  EXPECT_EQ(first->GetID(), 11);
  EXPECT_STREQ(root_->GetString("MaxID"), "11");
  IResObject* front = root_->InsertChild(0);
  // Index 2 equals the child count and appends; an index of 4 is beyond the count and fails, as do
  // negatives other than -1.
  IResObject* end = root_->InsertChild(2);
  EXPECT_EQ(root_->InsertChild(4), nullptr);
  EXPECT_EQ(root_->InsertChild(-2), nullptr);
  EXPECT_EQ(root_->GetChild(0), front);
  EXPECT_EQ(root_->GetChild(1), first);
  EXPECT_EQ(root_->GetChild(2), end);
  EXPECT_EQ(first->GetParent(), root_);
  // The root is its own parent.
  EXPECT_EQ(root_->GetParent(), root_);
  // The root plus three children.
  EXPECT_EQ(holder_.script->GetObjectCount(), 4);
}

TEST_F(ObjectApi, FindChildByNameOrLast) {
  EXPECT_EQ(root_->FindChild(nullptr), nullptr);
  IResObject* a = root_->InsertChild(-1);
  a->SetName("Alpha", "T");
  IResObject* b = root_->InsertChild(-1);
  b->SetName("beta", nullptr);
  EXPECT_EQ(root_->FindChild("ALPHA"), a);
  // A null name finds the last child; names match without regard to case.
  EXPECT_EQ(root_->FindChild(nullptr), b);
  EXPECT_EQ(root_->FindChild("gamma"), nullptr);
  a->SetName("", nullptr);  // empty and null leave the names
  EXPECT_STREQ(a->GetName(), "Alpha");
  EXPECT_STREQ(a->GetTypeName(), "T");
}

TEST_F(ObjectApi, MembersAreCaseInsensitiveAndOrdered) {
  IResObject* o = root_->InsertChild(-1);
  EXPECT_EQ(o->AddMember("A", "1"), 1);
  // A name differing only in case is a duplicate: it is refused and the first value stays.
  EXPECT_EQ(o->AddMember("a", "9"), 0);
  EXPECT_STREQ(o->GetString("a"), "1");
  EXPECT_EQ(o->SetString("a", "2"), 1);
  EXPECT_EQ(o->SetString("A", nullptr), 0);
  // A null name and value add an empty-named member at index 1, which RemoveMember with an empty
  // name finds below.
  EXPECT_EQ(o->AddMember(nullptr, nullptr), 1);
  EXPECT_STREQ(o->GetMemberName(1), "");
  EXPECT_EQ(o->RenameMember("A", "b"), 1);
  EXPECT_EQ(o->RenameMember("b", nullptr), 0);
  EXPECT_EQ(o->RemoveMember("zzz"), 0);
  EXPECT_EQ(o->RemoveMember(""), 1);
  // The object has no name, so its dump starts at its id.
  EXPECT_EQ(Dump(o), "#11{b=2}");
  EXPECT_EQ(o->GetMemberName(5), nullptr);
  o->ClearMembers();
  EXPECT_EQ(o->GetMemberCount(), 0);
}

TEST_F(ObjectApi, NumbersAndTheirDefaults) {
  int i = 0;
  double d = 0;
  EXPECT_EQ(root_->GetInt("none", &i, 7), 0);
  EXPECT_EQ(i, 7);
  root_->SetInt("n", -42);
  EXPECT_EQ(root_->GetInt("n", &i, 0), 1);
  EXPECT_EQ(i, -42);
  EXPECT_EQ(root_->GetFloat("none", &d, 2.5), 0);
  EXPECT_EQ(d, 2.5);
  const struct {
    double value;
    const char* text;
  } floats[] = {{3.0, "3."},       {1.5, "1.5"},        {-0.125, "-0.125"}, {1.0 / 3, "0.3333333333"},
                {1e20, "1.e+020"}, {2.5e-7, "2.5e-007"}};
  for (const auto& f : floats) {
    root_->SetFloat("f", f.value);
    EXPECT_STREQ(root_->GetString("f"), f.text);
    EXPECT_EQ(root_->GetFloat("f", &d, 0), 1);
    EXPECT_NEAR(d, f.value, 1e-9 * (f.value < 0 ? -f.value : f.value) + 1e-12);
  }
}

TEST_F(ObjectApi, ArraysReadAndWrite) {
  int ints[4] = {};
  root_->SetString("v", "1,2,3");
  // A null buffer only counts the comma-separated items.
  EXPECT_EQ(root_->GetIntArray("v", nullptr, 0), 3);
  // A limit of 2 fills two slots and returns 2; ints[2] stays untouched.
  EXPECT_EQ(root_->GetIntArray("v", ints, 2), 2);
  EXPECT_EQ(ints[0], 1);
  EXPECT_EQ(ints[1], 2);
  EXPECT_EQ(ints[2], 0);
  root_->SetString("e", "");
  EXPECT_EQ(root_->GetIntArray("e", ints, 0), 0);
  EXPECT_EQ(root_->GetIntArray("missing", nullptr, 0), 0);

  const int values[] = {-1, 0, 300};
  root_->SetIntArray("i", values, 3);
  EXPECT_STREQ(root_->GetString("i"), "-1,0,300");
  root_->SetIntArray("i", values, 0);
  EXPECT_STREQ(root_->GetString("i"), "");
  const double reals[] = {0.5, 2.0};
  root_->SetFloatArray("r", reals, 2);
  EXPECT_STREQ(root_->GetString("r"), "0.5,2.");
  double back[2] = {};
  // With a buffer, a limit of 0 does not cap the read: both values arrive.
  EXPECT_EQ(root_->GetFloatArray("r", back, 0), 2);
  EXPECT_EQ(back[1], 2.0);
  const unsigned char bytes[] = {0, 200, 255};
  root_->SetByteArray("b", bytes, 3);
  EXPECT_STREQ(root_->GetString("b"), "0,200,255");
  char chars[3] = {};
  EXPECT_EQ(root_->GetByteArray("b", chars, 3), 3);
  EXPECT_EQ(static_cast<unsigned char>(chars[1]), 200);
}

TEST_F(ObjectApi, ReleaseTakesTheSubtreeOutOfParentAndTable) {
  IResObject* a = root_->InsertChild(-1);
  IResObject* b = root_->InsertChild(-1);
  IResObject* a1 = a->InsertChild(-1);
  a1->InsertChild(-1);
  a->InsertChild(-1);
  const int a1Id = a1->GetID();
  // Root, a, b, a1, a1's child and a's second child.
  EXPECT_EQ(holder_.script->GetObjectCount(), 6);
  EXPECT_EQ(root_->DeleteChildAt(0), 1);
  EXPECT_EQ(root_->GetChildCount(), 1);
  EXPECT_EQ(root_->GetChild(0), b);
  EXPECT_EQ(holder_.script->FindObject(a1Id), nullptr);
  // Deleting a also takes its three descendants out of the table, leaving the root and b.
  EXPECT_EQ(holder_.script->GetObjectCount(), 2);
  b->SetName("bee", nullptr);
  EXPECT_EQ(root_->DeleteChild("nothing"), 0);
  EXPECT_EQ(root_->DeleteChild("BEE"), 1);
  // Unlike FindChild, a null name here deletes nothing.
  EXPECT_EQ(root_->DeleteChild(nullptr), 0);
  EXPECT_EQ(root_->DeleteChildAt(3), 0);
}

TEST_F(ObjectApi, CloneCopiesMembersButIsNeitherRegisteredNorAttached) {
  IResObject* a = root_->InsertChild(-1);
  a->SetName("a", "T");
  a->SetString("k", "v");
  a->InsertChild(-1);
  IResObject* same = a->Clone(0);
  EXPECT_EQ(same->GetID(), a->GetID());
  // Clone(0) keeps the id and members but copies no children.
  EXPECT_EQ(same->GetChildCount(), 0);
  EXPECT_EQ(Dump(same), "a:T#11{k=v}");
  // Releasing the clone must leave the original registered and attached.
  same->Release();
  EXPECT_EQ(holder_.script->FindObject(11), a);
  EXPECT_EQ(root_->GetChildCount(), 1);
  IResObject* fresh = a->Clone(1);
  // Clone(1) takes a fresh id: 11 is a and 12 is its child, so the clone gets 13, and it is not
  // registered.
  EXPECT_EQ(fresh->GetID(), 13);
  EXPECT_EQ(holder_.script->FindObject(13), nullptr);
  fresh->Release();
}

TEST_F(ObjectApi, RegisterAndAddChild) {
  IResObject* loose = holder_.script->ParseObjectText("Object x = 0\n{\nm = 1\n}\n");
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(root_->AddChild(loose), 0);  // id 0 cannot be a child
  // Registering with id 0 assigns the next fresh id and sets the owning script.
  EXPECT_EQ(holder_.script->RegisterObject(0, loose), 1);
  EXPECT_EQ(loose->GetID(), 11);
  EXPECT_EQ(loose->GetScript(), holder_.script);
  EXPECT_EQ(root_->AddChild(loose), 1);
  EXPECT_EQ(root_->AddChild(loose), 0);
  EXPECT_EQ(holder_.script->GetMaxID(), 11);
  // Registered but never attached: still released with the script.
  IResObject* orphan = holder_.script->ParseObjectText("Object y = 0\n{\n}\n");
  EXPECT_EQ(holder_.script->RegisterObject(50, orphan), 1);
  // An explicit id does not raise MaxID.
  EXPECT_EQ(holder_.script->GetMaxID(), 11);
  // Root, loose and orphan.
  EXPECT_EQ(holder_.script->GetObjectCount(), 3);
}

}  // namespace
