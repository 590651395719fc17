/**
 * The kit's inside: the registration and its lock, the manifest, the
 * bundle's reads and the tables the kit reads in Java. Not API: public only
 * so that the kit's own packages can share it; anything here may change or
 * go in any release. Apps use {@link com.corvane.contact.util.ContactData},
 * {@link com.corvane.contact.util.phonenuminfo.NumberLocator} and
 * {@link com.corvane.contact.util.pinyinlib.PinyinNames}.
 */
package com.corvane.contact.util.internal;
