/*
 * Fills an empty database with a small demo instance: five users, one organization, two added
 * members and one open invitation. Everything runs in one transaction that is committed at the
 * end, and the first error is returned before that. Users come first because the organization and
 * the memberships need their ids.
 */
#include "demo_seed.h"

#include "db/transaction.h"
#include "users.h"

namespace ledgora::auth {

Result<DemoInstance> seed_demo_instance(db::Database& db, const std::string& password) {
  auto tx = db::Transaction::begin(db);
  if (!tx) return tx.error();
  // EXISTS yields exactly one row holding 0 or 1, so the value can be read without asking whether
  // there is a row. A second run stops here instead of adding the users twice.
  auto any = db.prepare("SELECT EXISTS (SELECT 1 FROM users)");
  if (!any) return any.error();
  if (auto r = any->step(); !r) return r.error();
  if (any->get_int64(0) != 0)
    return make_error("the instance already has users; run `reset` first");
  any->reset();

  auto admin = create_user(db, {.email = "ayse@ledgora.test",
                                .password = password,
                                .first_name = "Ayşe",
                                .last_name = "Yılmaz",
                                .create_organizations_limit = 3});
  if (!admin) return admin.error();
  auto member = create_user(db, {.email = "mehmet@ledgora.test",
                                 .password = password,
                                 .first_name = "Mehmet",
                                 .last_name = "Kaya",
                                 .create_organization_enabled = false});
  if (!member) return member.error();
  // Gets an invitation below instead of a membership. The invitation goes by e-mail address, so
  // the two literals must stay the same.
  auto invited = create_user(db, {.email = "zeynep@ledgora.test",
                                  .password = password,
                                  .first_name = "Zeynep",
                                  .last_name = "Demir",
                                  .create_organization_enabled = false});
  if (!invited) return invited.error();
  // Joins nothing and has no invitation, which gives a user without any organization who may still
  // create one.
  auto loner = create_user(db, {.email = "ali@ledgora.test",
                                .password = password,
                                .first_name = "Ali",
                                .last_name = "Çelik",
                                .create_organizations_limit = 1});
  if (!loner) return loner.error();
  // An ordinary member of the organization whose password is flagged for a reset.
  auto resetting = create_user(db, {.email = "fatma@ledgora.test",
                                    .password = password,
                                    .first_name = "Fatma",
                                    .last_name = "Şahin",
                                    .password_reset_required = true,
                                    .create_organization_enabled = false});
  if (!resetting) return resetting.error();

  auto org = create_organization(db, "Yılmaz Fındık", admin.value());
  if (!org) return org.error();
  if (auto r = add_membership(db, org.value(), member.value(), "org:member"); !r) return r.error();
  if (auto r = add_membership(db, org.value(), resetting.value(), "org:member"); !r)
    return r.error();
  if (auto r = create_invitation(db, org.value(), "zeynep@ledgora.test", "org:member"); !r)
    return r.error();
  if (auto c = tx->commit(); !c) return c.error();
  // Only these three ids are handed back; the other users can be found by their addresses.
  return DemoInstance{org.value(), admin.value(), member.value()};
}

}  // namespace ledgora::auth
