#pragma once
// The physics layer, on Bullet. Include this one header.
//
//   PhysicsWorld   one per Runtime: steps Bullet every fixed step, sends contact and trigger callbacks,
//                  answers overlap, ray and press queries (PhysicsWorld.h has the rules)
//   Physics::      the same queries, gravity and the layer matrix on the current world
//   Rigidbody      dynamic or kinematic body: mass, velocity, forces, explosion push (Rigidbody.h)
//   BoxCollider, SphereCollider, CapsuleCollider, MeshCollider (convex)   shapes, triggers (Collider.h)
//
// Units: metres, kilograms, seconds, radians for angular velocity. Left-handed, +Y up.
//
// An obstacle the player drags: give it a kinematic Rigidbody and move its transform; every step the
// body travels to the new pose with the matching velocity, so balls in the way are pushed and bounce
// off it properly. A static collider (no Rigidbody) also follows its transform, but as a teleport:
// balls resting on it are woken, yet nothing is pushed with the motion's speed.
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
